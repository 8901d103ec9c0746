#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Saves screenshots of the real game at 1920 x 1080 into docs/: the menu,
a game in each mode with marks on the board, and an end message.

Uses the end-to-end harness (tests/e2e): its own Xvfb, real clicks and keys.
Needs xvfb, xdotool and x11-utils, and a built game:
    tools/screenshots.py [--binary build/oxtavel] [--out docs]
"""

import argparse
import os
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "e2e"))
from e2e_test import Driver  # noqa: E402
from harness import Session, need_tools, wait_until  # noqa: E402


def save(drv, out, name):
    path = os.path.join(out, name)
    drv.d.frame().save_png(path)
    print(f"{path}: {os.path.getsize(path) // 1024} KiB")


def play_against_computers(drv, out, button, mode, cells, cell_count, replies, picture):
    """Enters the mode, places in `cells` (or the lowest free cell where the
    computer took one first), waits for the replies, saves, goes back."""
    drv.click(button)
    drv.wait_board(mode)
    for n in cells:
        if n in drv.marked_cells(mode):
            n = min(set(range(1, cell_count + 1)) - drv.marked_cells(mode))
        before = drv.marked_cells(mode)
        drv.place(mode, n, False, before)
        wait_until("the replies", lambda: len(drv.marked_cells(mode)) == len(before) + 1 + replies)
    drv.wait_board(mode, drv.marked_cells(mode))
    save(drv, out, picture)
    drv.click(drv.l.close)
    drv.wait_menu()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(os.environ.get("OXTAVEL_BUILD", os.path.join(root, "build")),
                                                         "oxtavel"))
    parser.add_argument("--assets", default=os.path.join(root, "assets"))
    parser.add_argument("--out", default=os.path.join(root, "docs"))
    args = parser.parse_args()
    need_tools()
    os.makedirs(args.out, exist_ok=True)
    session = Session(os.path.abspath(args.binary), os.path.abspath(args.assets), 1920, 1080)
    drv = Driver(session)
    try:
        drv.start()
        save(drv, args.out, "menu.png")

        # Classic: two moves of the player, each answered by the computer;
        # 3-Player: two moves, each answered by "o" and "a".
        play_against_computers(drv, args.out, drv.l.play, "Classic", (5, 1), 9, 1, "classic.png")
        play_against_computers(drv, args.out, drv.l.play_three_mode, "3-Player", (6, 11), 16, 2, "three_player.png")

        # Local PvP: player 1 takes the diagonal; the board before the last
        # move, then the message.
        drv.click(drv.l.play_local_mode)
        drv.wait_board("Local PvP")
        marks = frozenset()
        for n in (1, 2, 5, 3):
            drv.place("Local PvP", n, False, marks)
            marks |= {n}
        drv.wait_board("Local PvP", marks)
        save(drv, args.out, "local_pvp.png")
        drv.place("Local PvP", 9, False, marks)
        wait_until("the end message", lambda: drv.look("Local PvP") == ("message",), timeout=10)
        time.sleep(0.3)  # well inside its 1.5 s, past any half-copied frame
        save(drv, args.out, "end_message.png")
    finally:
        session.close()


if __name__ == "__main__":
    main()
