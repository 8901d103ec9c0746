#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: python3 tools/make_assets.py   (Debian's python3 with python3-pil,
# and fonts-freefont-otf for the labels' font)
# Rewrites the close button and the three menu buttons in assets/.
"""Draws the four button images that the game reads from its working folder.

The game scales them without smoothing to sizes derived from the display
(the menu buttons to 9W/32 x H/4, the close button to W/50 square), so every
stroke here is several pixels wide and edges are anti-aliased by drawing at
OVERSAMPLE times the size and reducing. The output depends only on this file,
the font and Pillow; no metadata is written, so a rerun gives the same bytes.
"""

import os

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
# The whole font the game's own is cut from (tools/make_font.py): the
# labels use letters the game never draws.
FONT = "/usr/share/fonts/opentype/freefont/FreeSans.otf"

BODY = (32, 32, 32, 255)  # the icon's tile colour
INK = (255, 255, 255, 255)
SUBTLE = (200, 200, 200, 255)
OVERSAMPLE = 4

CLOSE_SIZE = 50
CLOSE_STROKE = 6.5  # at 38 px this still is about 5 px
CLOSE_ARM = 10  # half the width of the cross

MENU_SIZE = (360, 200)
MENU_RADIUS = 36
LABEL_PX = 68  # "Local PvP" keeps a margin of about 30 pixels
SUBTITLE_PX = 32
LINE_GAP = 26
# File name, label and subtitle, as the menu shows them from top to bottom.
MENU_BUTTONS = (
    ("Play.3_Player.png", "3-Player", "vs two computers"),
    ("Play.Classic.png", "Classic", "vs computer"),
    ("Play.Local_PVP.png", "Local PvP", "two players"),
)


def reduce(image, size):
    # Pillow premultiplies alpha when resizing RGBA, so edges do not darken.
    return image.resize(size, Image.BOX)


def round_line(draw, x0, y0, x1, y1, width):
    draw.line((x0, y0, x1, y1), fill=INK, width=round(width))
    r = width / 2
    for x, y in ((x0, y0), (x1, y1)):
        draw.ellipse((x - r, y - r, x + r, y + r), fill=INK)


def settle_on_white(image):
    # The game draws the close image over itself on every pass of its loop,
    # so a partly transparent edge would grow darker pass after pass. The
    # edge is blended with the white that always lies under the button
    # instead, and every pixel ends up either opaque or fully transparent.
    flat = Image.alpha_composite(Image.new("RGBA", image.size, (255, 255, 255, 255)), image)
    flat.putalpha(image.getchannel("A").point(lambda a: 255 if a > 0 else 0))
    return flat


def close_button():
    big = CLOSE_SIZE * OVERSAMPLE
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse((0, 0, big - 1, big - 1), fill=BODY)
    c = big / 2
    arm = CLOSE_ARM * OVERSAMPLE
    stroke = CLOSE_STROKE * OVERSAMPLE
    round_line(draw, c - arm, c - arm, c + arm, c + arm, stroke)
    round_line(draw, c - arm, c + arm, c + arm, c - arm, stroke)
    return settle_on_white(reduce(image, (CLOSE_SIZE, CLOSE_SIZE)))


def menu_button(label, subtitle):
    width, height = (v * OVERSAMPLE for v in MENU_SIZE)
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((0, 0, width - 1, height - 1), radius=MENU_RADIUS * OVERSAMPLE, fill=BODY)
    big = ImageFont.truetype(FONT, LABEL_PX * OVERSAMPLE)
    small = ImageFont.truetype(FONT, SUBTITLE_PX * OVERSAMPLE)
    # Lay out on baselines from the capital height, so all three buttons put
    # their lines at the same heights whatever descenders the words have.
    cap = -draw.textbbox((0, 0), "H", font=big, anchor="ls")[1]
    sub_cap = -draw.textbbox((0, 0), "H", font=small, anchor="ls")[1]
    gap = LINE_GAP * OVERSAMPLE
    label_base = (height - (cap + gap + sub_cap)) / 2 + cap
    draw.text((width / 2, label_base), label, font=big, fill=INK, anchor="ms")
    draw.text((width / 2, label_base + gap + sub_cap), subtitle, font=small, fill=SUBTLE, anchor="ms")
    return reduce(image, MENU_SIZE)


def save(image, name):
    # Each image has fewer than 256 colours (alpha included), so a palette
    # holds them exactly: a quarter of the bytes to inflate on every draw,
    # the same pixels once decoded to RGBA.
    colours = sorted(colour for _, colour in image.getcolors(256))
    index = {colour: i for i, colour in enumerate(colours)}
    indexed = Image.new("P", image.size)
    indexed.putpalette([channel for colour in colours for channel in colour], "RGBA")
    indexed.putdata([index[pixel] for pixel in image.getdata()])
    indexed.save(os.path.join(ASSETS, name), optimize=True)


def main():
    save(close_button(), "Close_button.png")
    for name, label, subtitle in MENU_BUTTONS:
        save(menu_button(label, subtitle), name)


if __name__ == "__main__":
    main()
