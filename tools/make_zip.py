#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Packs a folder into a zip that depends on nothing but the files' bytes.

Usage: tools/make_zip.py OUTPUT.zip DIR SOURCE_DATE_EPOCH
The zip holds DIR's own folder (its last name) and everything in it. Two
runs over the same bytes give the same zip, wherever the folder is and
whoever owns it: entries sorted by name, each with the time
SOURCE_DATE_EPOCH (in UTC, no earlier than zip's 1980), the same
permissions for every file and every folder, and no owner.
The Windows build (cmake/windows.cmake) packs its zip with it.
"""

import os
import sys
import time
import zipfile

FILE_MODE = 0o644
FOLDER_MODE = 0o755


def entry(name, when, mode, folder):
    info = zipfile.ZipInfo(name, date_time=when)
    info.create_system = 3  # Unix: the permissions below are read from it
    info.external_attr = ((0o040000 if folder else 0o100000) | mode) << 16 | (0x10 if folder else 0)
    info.compress_type = zipfile.ZIP_STORED if folder else zipfile.ZIP_DEFLATED
    return info


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__.strip())
    output, folder, epoch = argv[1], os.path.normpath(argv[2]), argv[3]
    if not epoch.isdigit():
        sys.exit(f"make_zip: SOURCE_DATE_EPOCH is not a whole number of seconds: {epoch!r}")
    when = time.gmtime(max(int(epoch), 315532800))[:6]
    top = os.path.basename(folder)
    names = []
    for here, dirs, files in os.walk(folder):
        rel = os.path.relpath(here, os.path.dirname(folder))
        names.append((rel.replace(os.sep, "/") + "/", None))
        names.extend((f"{rel}/{f}".replace(os.sep, "/"), os.path.join(here, f)) for f in files)
    names.sort()
    if not names or names[0][0] != top + "/":
        sys.exit(f"make_zip: nothing to pack in {folder}")
    partial = output + ".partial"
    with zipfile.ZipFile(partial, "w") as z:
        for name, path in names:
            if path is None:
                z.writestr(entry(name, when, FOLDER_MODE, True), b"")
            else:
                with open(path, "rb") as f:
                    z.writestr(entry(name, when, FILE_MODE, False), f.read(), compresslevel=9)
    os.replace(partial, output)


if __name__ == "__main__":
    main(sys.argv)
