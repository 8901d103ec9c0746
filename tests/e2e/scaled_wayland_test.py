# SPDX-License-Identifier: GPL-3.0-or-later
"""The real oxtavel on a Wayland output at scale 2: weston --scale=2, whose
3840 x 2160 pixels are a desktop of 1920 x 1080 in logical units.

Usage: scaled_wayland_test.py BINARY ASSETS
Where the SDL2 library the game loads can (from 2.28 on, and SDL3 under
sdl2-compat), the game takes the output's pixels: its menu is, pixel for
pixel, the one it draws on an X screen of 3840 x 2160, and a click lands
in the cell the picture shows there. SDL 2.26 cannot: the game lays out
the logical 1920 x 1080, which weston scales up, and a click lands in the
cell that shows, scaled up, under it.
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktops_test import Driver, WaylandDriver, WaylandScreen, end_all, need  # noqa: E402
from harness import Failure, Game, Layout, Session, check, need_tools, run_main, wait_until  # noqa: E402

WIDTH, HEIGHT, SCALE = 3840, 2160, 2


def loaded_sdl(pid):
    """The (major, minor, patch) of the libSDL2 a process has loaded, from
    its file's name (libSDL2-2.0.so.0.3200.4 is 2.32.4)."""
    with open(f"/proc/{pid}/maps") as f:
        found = re.search(r"libSDL2-2\.0\.so\.0\.(\d+)\.(\d+)", f.read())
    check(found, f"the game {pid} has loaded no libSDL2")
    return 2, int(found.group(1)) // 100, int(found.group(2))


def differences(frame, reference, leave_out, limit=5):
    """Rows of frame whose colours differ from reference's outside the rect
    leave_out (the pad byte of each pixel is the server's own)."""
    lx, ly, lw, lh = (int(v) for v in leave_out)

    def colours(f, y, x0, x1):
        row = f.data[f.base + y * f.stride + x0 * 4: f.base + y * f.stride + x1 * 4]
        return row[0::4], row[1::4], row[2::4]

    bad = []
    for y in range(frame.height):
        spans = [(0, frame.width)]
        if ly <= y < ly + lh:
            spans = [(0, max(lx, 0)), (min(lx + lw, frame.width), frame.width)]
        for x0, x1 in spans:
            if x1 <= x0 or colours(frame, y, x0, x1) == colours(reference, y, x0, x1):
                continue
            x = next(i for i in range(x0, x1) if frame.pixel(i, y) != reference.pixel(i, y))
            bad.append(f"row {y} from x {x}: {frame.pixel(x, y)}, not {reference.pixel(x, y)}")
        if len(bad) >= limit:
            break
    return bad


class ScaledScreen(WaylandScreen):
    """weston at scale 2 draws its cursor twice as large."""

    def cursor_area(self):
        x, y = self.pointer
        return (x - 4, y - 4, 80, 80)


def has_x_left_of_centre(frame, cell):
    """Ink in the left half of a cell, clear of the cursor a click leaves
    at its centre: the x reaches there, and the empty cell is white."""
    x, y, w, h = cell
    return frame.has_ink((x, y, w / 2 - 8, h))


class LogicalDriver(WaylandDriver):
    """The driver where the game lays out the logical desktop and weston
    doubles it: everything is where its logical place shows, scaled up."""

    def __init__(self, session):
        super().__init__(session)
        self.l = Layout(WIDTH // SCALE, HEIGHT // SCALE)
        for name in ("rect", "close", "play", "play_three_mode", "play_local_mode", "square"):
            setattr(self.l, name, tuple(v * SCALE for v in getattr(self.l, name)))
        self.l.cells = {n: [tuple(v * SCALE for v in c) for c in cells] for n, cells in self.l.cells.items()}
        self.l.font_size *= SCALE
        self.l.W, self.l.H = WIDTH, HEIGHT

    def click(self, rect):
        # SDL 2.26 shows no cursor on a scaled output: none to wait for. The
        # motion reaches the game before the press, whose mark shows where
        # the pointer went.
        x, y, w, h = rect
        self.d.move_pointer(x - 30, y + h / 2)
        time.sleep(0.2)
        self.d.move_pointer(x + w / 2, y + h / 2)
        time.sleep(0.2)
        self.d.xdotool("mousedown", 1, "mouseup", 1)


def native_menu(binary, assets):
    """The menu as the game draws it on an X screen of the output's pixels,
    on an Xvfb of its own (the game's window took the X input focus)."""
    s = Session(binary, assets, WIDTH, HEIGHT)
    try:
        native = Driver(s)
        native.start()
        menu = native.wait_menu()
        status = s.game.stop()
        check(status == 0, f"SIGTERM on X11 gave exit status {status}")
        return menu
    finally:
        s.close()


def case_scale_2(binary, assets):
    need("weston")
    reference = native_menu(binary, assets)
    s = Session(binary, assets, WIDTH, HEIGHT)
    screen = None
    try:
        screen = s.display = ScaledScreen(s, scale=SCALE)
        screen.park_pointer()
        game = s.game = Game(binary, screen, s.datadir, s.workdir)
        maps = f"/proc/{game.proc.pid}/maps"
        wait_until("the game's libraries", lambda: not game.running() or "libSDL2" in open(maps).read())
        sdl = loaded_sdl(game.proc.pid)
        sharp = sdl >= (2, 28, 0)
        print(f"SDL {'.'.join(map(str, sdl))}: {'the pixels' if sharp else 'the logical desktop'} expected")
        drv = WaylandDriver(s) if sharp else LogicalDriver(s)
        drv.game = game
        if sharp:
            last = []

            def same_as_native():
                check(game.running(), f"the game ended with status {game.proc.poll()}: {game.stderr()!r}")
                drv.last_frame = screen.frame()
                last[:] = differences(drv.last_frame, reference, screen.cursor_area())
                return not last

            try:
                wait_until("the menu of the X screen", same_as_native, timeout=30, interval=0.1)
            except Failure:
                raise Failure("the menu differs from the X screen's:\n  " + "\n  ".join(last))
        else:
            # weston's own screen is black: the menu is there once the white
            # left of its buttons is (clear of the cursor, parked at 0, 0).
            x, y, _, h = drv.l.play
            white = (100, y, x - 120, h)

            def menu():
                check(game.running(), f"the game ended with status {game.proc.poll()}: {game.stderr()!r}")
                f = drv.d.live()
                return f.has_ink(drv.l.play) and not f.has_ink(white)

            wait_until("the menu", menu, timeout=30)
        drv.click(drv.l.play)
        cell = drv.l.board("Classic")[4]
        # The Classic button leaves the middle, where cell 5 is empty.
        wait_until("the Classic board", lambda: not has_x_left_of_centre(screen.live(), cell))
        drv.click(cell)
        wait_until("an x in cell 5", lambda: has_x_left_of_centre(screen.live(), cell))
        drv.last_frame = screen.frame()
        wait_until("the computer's reply", lambda: len(drv.marked_cells("Classic")) == 2)
        drv.hold(["Escape"], lambda: drv.look("Classic")[0] != "board", "Escape to leave the game")
        drv.hold(["Escape"], lambda: not game.running(), "Escape in the menu to end the game")
        check(game.wait_exit() == 0, f"Escape in the menu gave exit status {game.proc.returncode}")
    finally:
        end_all(s, screen)


def main(argv):
    binary, assets = argv[1:3]
    need_tools()
    try:
        case_scale_2(binary, assets)
    except BaseException:
        # The last screen a driver looked at, to see what went wrong.
        if Driver.seen is not None and Driver.seen.last_frame is not None:
            out = os.path.join(os.getcwd(), "e2e-failure-scale-2.png")
            Driver.seen.last_frame.save_png(out)
            print(f"screen at the failure: {out}", file=sys.stderr)
        raise


if __name__ == "__main__":
    run_main(main)
