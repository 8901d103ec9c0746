#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Cuts the game's font down to the glyphs of the texts it draws.

The source is GNU FreeSans as Debian's fonts-freefont-otf installs it; the
texts are every U"..." text of ui/constants.h (the marks and the end
messages, the space and U+25A0 among them). fontTools keeps the glyphs of
those characters and whatever HarfBuzz's shaping of them can reach; the
outlines (their hints too), advances and font-wide metrics stay as they are,
so every drawn frame is the same as with the whole font. Every name record
stays, the copyright and the licence among them. The tables are written in
the usual order, the outlines near the end as in the whole font. The same
font package and fontTools give the same bytes: 40-package checks the
committed font against this tool.

Usage: tools/make_font.py [OUTPUT]   (default: assets/Oxtavel.Font.otf)
Needs Debian's fonts-freefont-otf and python3-fonttools.
"""

import os
import re
import sys

from fontTools import subset

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = "/usr/share/fonts/opentype/freefont/FreeSans.otf"
TEXTS = os.path.join(ROOT, "ui", "constants.h")


def drawn_text():
    with open(TEXTS, encoding="utf-8") as f:
        texts = re.findall(r'U"([^"]*)"', f.read())
    if not texts:
        sys.exit("make_font: no texts found in " + TEXTS)
    return "".join(texts)


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets", "Oxtavel.Font.otf")
    options = subset.Options()
    options.notdef_outline = True  # .notdef is drawn as in the whole font
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.desubroutinize = True  # the same outlines, smaller here
    options.canonical_order = True
    options.drop_tables += ["FFTM"]  # FontForge's timestamps, nothing the game reads
    font = subset.load_font(SOURCE, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=drawn_text())
    subsetter.subset(font)
    subset.save_font(font, output, options)


if __name__ == "__main__":
    main()
