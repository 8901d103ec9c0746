#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the desktop icon of Oxtavel into packaging/icons/hicolor, and the
browser build's icons into platform/web/icons.

One drawing, given once in a 256-unit square, is written both as the scalable
SVG and as PNGs at the usual hicolor sizes; for the web app manifest, at 192
and 512, and once more as a maskable icon: the tile fills the whole square
(a launcher cuts its own shape out of it) and the board and marks lie within
the safe zone, the centred circle of 4/5 of the side. The output depends
only on this file and Pillow, so running it again gives the same bytes; the
package test checks that the committed icons are what this script draws.

Usage: tools/make_icons.py [OUTPUT_DIR]   (default: both folders)
       tools/make_icons.py --web DIR      (the browser's icons only, into DIR)
Needs Debian's python3-pil.
"""

import os
import sys

from PIL import Image, ImageDraw

UNITS = 256
SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
NAME = "oxtavel"
TILE = "#202020"
INK = "#ffffff"
WEB_SIZES = (192, 512)
WEB_MASKABLE_SIZE = 512
# The maskable icon's drawing, shrunk about the centre: its farthest ink, an
# "x" stroke's round end in a corner cell, is then 0.35 of the side from the
# centre, within the safe zone's 0.4.
MASKABLE_SHRINK = 0.8
# Supersampling for the PNGs: drawn this many times larger, then reduced.
OVERSAMPLE = 8

# Tile inset and corner radius, board square, grid and mark strokes in units.
TILE_INSET = 8
TILE_RADIUS = 44
BOARD_LEFT, BOARD_SIZE = 40, 176
GRID_STROKE = 10
MARK_STROKE = 14
MARK_INSET = 14
# Cells are numbered row by row from the top-left, as in the game.
X_CELLS = (0, 4, 8)
O_CELLS = (2, 3)


def stroke_px(units, size, minimum):
    """A stroke width in target pixels; small icons keep a legible minimum."""
    return max(units * size / UNITS, minimum)


def cell_box(cell):
    side = BOARD_SIZE / 3
    left = BOARD_LEFT + (cell % 3) * side
    top = BOARD_LEFT + (cell // 3) * side
    return left + MARK_INSET, top + MARK_INSET, left + side - MARK_INSET, top + side - MARK_INSET


def grid_lines():
    side = BOARD_SIZE / 3
    end = BOARD_LEFT + BOARD_SIZE
    for i in (1, 2):
        at = BOARD_LEFT + i * side
        yield (at, BOARD_LEFT, at, end)
        yield (BOARD_LEFT, at, end, at)


def x_strokes(cell):
    left, top, right, bottom = cell_box(cell)
    return ((left, top, right, bottom), (left, bottom, right, top))


def fmt(value):
    return f"{value:.2f}".rstrip("0").rstrip(".")


def svg():
    parts = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{UNITS}" height="{UNITS}" viewBox="0 0 {UNITS} {UNITS}">',
        f'  <rect x="{TILE_INSET}" y="{TILE_INSET}" width="{UNITS - 2 * TILE_INSET}" '
        f'height="{UNITS - 2 * TILE_INSET}" rx="{TILE_RADIUS}" fill="{TILE}"/>',
        f'  <g stroke="{INK}" stroke-linecap="round" fill="none">',
    ]
    for x0, y0, x1, y1 in grid_lines():
        parts.append(
            f'    <line x1="{fmt(x0)}" y1="{fmt(y0)}" x2="{fmt(x1)}" y2="{fmt(y1)}" stroke-width="{GRID_STROKE}"/>'
        )
    for cell in X_CELLS:
        for x0, y0, x1, y1 in x_strokes(cell):
            parts.append(
                f'    <line x1="{fmt(x0)}" y1="{fmt(y0)}" x2="{fmt(x1)}" y2="{fmt(y1)}" stroke-width="{MARK_STROKE}"/>'
            )
    for cell in O_CELLS:
        left, top, right, bottom = cell_box(cell)
        parts.append(
            f'    <circle cx="{fmt((left + right) / 2)}" cy="{fmt((top + bottom) / 2)}" '
            f'r="{fmt((right - left) / 2)}" stroke-width="{MARK_STROKE}"/>'
        )
    parts += ["  </g>", "</svg>", ""]
    return "\n".join(parts)


def round_line(draw, points, width, place):
    """A line with round caps, like the SVG's stroke-linecap."""
    x0, y0, x1, y1 = (place(p) for p in points)
    draw.line((x0, y0, x1, y1), fill=INK, width=round(width))
    r = width / 2
    for x, y in ((x0, y0), (x1, y1)):
        draw.ellipse((x - r, y - r, x + r, y + r), fill=INK)


def png(size, maskable=False):
    big = size * OVERSAMPLE
    scale = big / UNITS
    shrink = MASKABLE_SHRINK if maskable else 1.0

    def place(units):
        return (UNITS / 2 + (units - UNITS / 2) * shrink) * scale

    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    if maskable:
        draw.rectangle((0, 0, big, big), fill=TILE)
    else:
        inset = TILE_INSET * scale
        draw.rounded_rectangle((inset, inset, big - inset, big - inset), radius=TILE_RADIUS * scale, fill=TILE)
    grid = stroke_px(GRID_STROKE * shrink, size, 1.0) * OVERSAMPLE
    mark = stroke_px(MARK_STROKE * shrink, size, 1.5) * OVERSAMPLE
    for line in grid_lines():
        round_line(draw, line, grid, place)
    for cell in X_CELLS:
        for line in x_strokes(cell):
            round_line(draw, line, mark, place)
    for cell in O_CELLS:
        left, top, right, bottom = (place(v) for v in cell_box(cell))
        half = mark / 2
        draw.ellipse((left - half, top - half, right + half, bottom + half), outline=INK, width=round(mark))
    return image.resize((size, size), Image.LANCZOS)


def write_hicolor(out):
    for size in SIZES:
        folder = os.path.join(out, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        png(size).save(os.path.join(folder, NAME + ".png"), optimize=True)
    folder = os.path.join(out, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, NAME + ".svg"), "w", encoding="utf-8", newline="\n") as f:
        f.write(svg())


def write_web(out):
    os.makedirs(out, exist_ok=True)
    for size in WEB_SIZES:
        png(size).save(os.path.join(out, f"{NAME}-{size}.png"), optimize=True)
    png(WEB_MASKABLE_SIZE, maskable=True).save(
        os.path.join(out, f"{NAME}-maskable-{WEB_MASKABLE_SIZE}.png"), optimize=True
    )


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    args = sys.argv[1:]
    if args[:1] == ["--web"] and len(args) == 2:
        write_web(args[1])
    elif len(args) == 1:
        write_hicolor(args[0])
    elif not args:
        write_hicolor(os.path.join(root, "packaging", "icons", "hicolor"))
        write_web(os.path.join(root, "platform", "web", "icons"))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
