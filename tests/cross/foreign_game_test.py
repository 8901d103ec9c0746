# SPDX-License-Identifier: GPL-3.0-or-later
"""The game built for another architecture, run under its emulator on Xvfb:
its menu is the very frame this machine's own build draws, and it plays:
a click on a button and on a cell, Shift+digit, the computer's replies,
then Escape back to the menu and Escape again to end with status 0.

Usage: foreign_game_test.py ASSETS NATIVE_GAME EMULATOR FOREIGN_GAME
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_test import Driver, run_case  # noqa: E402
from harness import Session, check, need_tools, run_main, wait_until  # noqa: E402

# The size at which the menu's images are scaled, with fractions, from
# their stored size: where arithmetic of another machine would show.
WIDTH, HEIGHT = 1920, 1080
MODE = "Classic"


def menu_frame(assets, game, emulator=()):
    """The menu as the game first shows it, and its session, still running."""
    s = Session(game, assets, WIDTH, HEIGHT, emulator=emulator)
    drv = Driver(s)
    try:
        drv.start()
    except BaseException:
        s.close()
        raise
    return drv, drv.wait_menu()


def differing_pixels(a, b):
    return sum(1 for i in range(0, len(a), 3) if a[i : i + 3] != b[i : i + 3])


def native_menu(assets, game):
    drv, frame = menu_frame(assets, game)
    try:
        return frame.rgb()
    finally:
        drv.s.close()


def play(drv):
    """A click on Classic and on a cell, Shift+digit on another, each
    answered by the computer; Escape, Escape: status 0."""
    drv.click(drv.l.play)
    drv.wait_board(MODE)
    marks = frozenset()
    for n, by_key in ((5, False), (None, True)):
        n = n or max(c for c in range(1, 10) if c not in marks)
        drv.place(MODE, n, by_key, marks)
        want = len(marks) + 2
        marks = wait_until(f"the computer's reply to a mark in cell {n}",
                           lambda: (lambda m: m if len(m) == want else None)(drv.marked_cells(MODE)))
        check(n in marks, f"cell {n} lost its mark: {sorted(marks)}")
    drv.hold(["Escape"], lambda: drv.look(MODE)[0] != "board", "Escape to leave the game")
    drv.wait_menu()
    drv.hold(["Escape"], lambda: not drv.game.running(), "Escape in the menu to end the game")
    status = drv.game.wait_exit()
    check(status == 0, f"Escape in the menu gave exit status {status}")
    err = drv.game.stderr()
    check(err == "", f"the game wrote {err!r}")


def main(argv):
    assets, native, emulator, foreign = map(os.path.abspath, argv[1:5])
    need_tools()
    check(os.access(emulator, os.X_OK), f"no emulator {emulator} (Debian: qemu-user-static)")
    want = native_menu(assets, native)
    drv, frame = menu_frame(assets, foreign, (emulator,))
    name = os.path.basename(emulator)

    def case():
        got = frame.rgb()
        check(got == want, f"under {name} the menu differs from this machine's in "
              f"{differing_pixels(got, want)} of {WIDTH * HEIGHT} pixels")
        # The emulator runs the game as one process; its own thread shows
        # beside the game's.
        print(f"threads under {name}: {len(os.listdir(f'/proc/{drv.game.proc.pid}/task'))}")
        play(drv)

    run_case(drv.s, case, lambda: drv.s.display.frame(), f"foreign-failure-{name}.png")


if __name__ == "__main__":
    run_main(main)
