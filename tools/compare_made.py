#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Compares what tools/make_icons.py or tools/make_font.py made with the
committed files, where the two cannot be the same bytes: made with another
release's Pillow, fontTools or FreeSans than the committed ones were.

  icons MADE COMMITTED   the same PNG files, of the same sizes, every pixel's
                         channels within a quarter of their range of the
                         committed one's (another Pillow smooths a thin line
                         a little otherwise; a mark or line moved, added or
                         left out differs by most of the range)
  font MADE COMMITTED    the same characters mapped to glyphs (another
                         FreeSans draws them otherwise; a text of the game's
                         that the committed font lacks is a character fewer)

Prints each difference and exits 1 when there is one.
Needs Debian's python3-pil (icons) or python3-fonttools (font).
"""

import os
import sys

# How far a channel of a drawn pixel may be from the committed one's.
TOLERANCE = 64


def pngs(folder):
    found = set()
    for directory, _, files in os.walk(folder):
        for name in files:
            if name.endswith(".png"):
                found.add(os.path.relpath(os.path.join(directory, name), folder))
    return found


def compare_icons(made, committed):
    from PIL import Image, ImageChops

    problems = []
    mine, theirs = pngs(made), pngs(committed)
    problems += [f"{name}: not made" for name in sorted(theirs - mine)]
    problems += [f"{name}: not committed" for name in sorted(mine - theirs)]
    for name in sorted(mine & theirs):
        a = Image.open(os.path.join(made, name)).convert("RGBA")
        b = Image.open(os.path.join(committed, name)).convert("RGBA")
        if a.size != b.size:
            problems.append(f"{name}: {a.size[0]}x{a.size[1]}, committed {b.size[0]}x{b.size[1]}")
            continue
        farthest = max(high for _, high in ImageChops.difference(a, b).getextrema())
        if farthest > TOLERANCE:
            problems.append(f"{name}: a channel {farthest} from the committed one's (at most {TOLERANCE})")
    return problems


def compare_font(made, committed):
    from fontTools.ttLib import TTFont

    mine = set(TTFont(made).getBestCmap())
    theirs = set(TTFont(committed).getBestCmap())
    problems = [f"U+{c:04X}: made, not in the committed font" for c in sorted(mine - theirs)]
    problems += [f"U+{c:04X}: in the committed font, not made" for c in sorted(theirs - mine)]
    return problems


def main():
    kinds = {"icons": compare_icons, "font": compare_font}
    if len(sys.argv) != 4 or sys.argv[1] not in kinds:
        sys.exit(__doc__)
    problems = kinds[sys.argv[1]](sys.argv[2], sys.argv[3])
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
