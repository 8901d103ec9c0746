#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Packs the desktop icon's PNGs into one Windows .ico, each size as drawn.

Usage: tools/make_windows_icon.py OUTPUT.ico PNG...
The Windows build (cmake/windows.cmake) runs it on packaging/icons/hicolor.
Needs Debian's python3-pil.
"""

import sys

from PIL import Image


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__.strip())
    images = [Image.open(path).convert("RGBA") for path in argv[2:]]
    images.sort(key=lambda im: im.width, reverse=True)
    sizes = [im.size for im in images]
    # Pillow writes the first image at each size asked for, and takes any
    # appended one of that exact size instead of scaling the first.
    images[0].save(argv[1], format="ICO", sizes=sizes, append_images=images[1:])


if __name__ == "__main__":
    main(sys.argv)
