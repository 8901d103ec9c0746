# SPDX-License-Identifier: GPL-3.0-or-later
"""The real oxtavel on other desktops than a bare X server, and on none.

Usage: desktops_test.py BINARY ASSETS CASE
CTest runs each case as a test of its own (label e2e). Every server a case
needs (Xvfb, weston, openbox) is its own, started and ended here by PID.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_test  # noqa: E402
from harness import (ANY, BLACK, WHITE, Display, Failure, Frame, Game, ReservedDisplay, Session,  # noqa: E402
                     check, end_process, forget_server, free_display_number, need_tools, picture_mismatches,
                     run_main, socket_path, wait_until)


class Driver(e2e_test.Driver):
    """The end-to-end driver, remembered so that a failure can show the
    last screen it saw."""

    seen = None

    def __init__(self, session):
        super().__init__(session)
        Driver.seen = self


# The game's own line when it finds no display to play on.
NO_DISPLAY = 'oxtavel: no display to play on (SDL chose its "'


class Server:
    """A helper program of a case (weston, openbox), ended by its PID."""

    def __init__(self, name, args, env, workdir):
        self.name = name
        self.log = os.path.join(workdir, f"{name}.log")
        with open(self.log, "w") as log:
            self.proc = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)

    def check_running(self):
        check(self.proc.poll() is None, f"{self.name} ended with status {self.proc.poll()}: {open(self.log).read()}")
        return True

    def close(self):
        end_process(self.proc)


def end_all(session, *servers):
    """The game first, then the servers it was shown on, then the Xvfb."""
    try:
        if session.game is not None:
            session.game.stop()
        for server in servers:
            if server is not None:
                server.close()
    finally:
        while hasattr(session.display, "display"):  # a view over the Xvfb
            session.display = session.display.display
        session.close()


def need(*tools):
    need_tools(tools, "weston openbox x11-xserver-utils xserver-xephyr")


def own_lines(err):
    return [line for line in err.splitlines() if line.startswith("oxtavel:")]


def check_clean_exit(game, what):
    status = game.wait_exit()
    check(status == 0, f"{what} gave exit status {status}, stderr {game.stderr()!r}")
    check(not own_lines(game.stderr()), f"the game complained: {game.stderr()!r}")


# --- an X11 window manager ----------------------------------------------------


def start_openbox(session, *args):
    d = session.display
    # openbox names itself on the root window before it has taken up the
    # screen; a window mapped in between can stay unmapped for good. Its
    # --startup command runs once it is ready.
    ready = os.path.join(session.workdir, "openbox-ready")
    wm = Server("openbox", ["openbox", "--startup", f"touch {ready}", *args], d.env, session.workdir)

    def managing():
        wm.check_running()
        return os.path.exists(ready) and "window id" in d.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout

    wait_until("openbox to manage the screen", managing)
    return wm


def case_openbox(binary, assets):
    """Under openbox: full screen exactly, without frame; keys reach the
    game before any click; the close button ends it."""
    need("openbox")
    s = Session(binary, assets, 1366, 768)
    wm = None
    try:
        wm = start_openbox(s)
        drv = Driver(s)
        drv.start()
        got = s.display.geometry(drv.window)
        check(got == (0, 0, drv.W, drv.H), f"window at {got}, expected (0, 0, {drv.W}, {drv.H})")
        extents = s.display.run("xprop", "-id", drv.window, "_NET_FRAME_EXTENTS").stdout
        check(extents.split("=")[-1].split() == ["0,", "0,", "0,", "0"], f"a frame around the game: {extents}")
        drv.hold(["2"], lambda: drv.look("Classic") == ("board", frozenset()), "digit 2 before any click")
        drv.wait_board("Classic")
        drv.hold(["Escape"], lambda: drv.look("Classic")[0] != "board", "Escape to leave the game")
        drv.wait_menu()
        check(s.display.geometry(drv.window) == (0, 0, drv.W, drv.H), "the window did not stay full screen")
        drv.click(drv.l.close)
        check_clean_exit(drv.game, "the close button in the menu")
    finally:
        end_all(s, wm)


class WindowView:
    """What a driver sees of one window on a larger screen: its frames are
    the window's pixels; input goes to the whole display."""

    def __init__(self, display, x, y, width, height):
        self.display, self.x, self.y, self.width, self.height = display, x, y, width, height

    def __getattr__(self, name):
        return getattr(self.display, name)

    def _view(self, frame):
        return Frame(frame.data, self.width, self.height, frame.stride, frame.base + self.y * frame.stride + self.x * 4)

    def frame(self):
        return self._view(self.display.frame())

    def live(self):
        return self._view(self.display.live())


def case_split_monitors(binary, assets):
    """One X screen split into two monitors: openbox sizes the full-screen
    window to one of them after SDL made its surface for the whole screen.
    The game keeps its layout and takes up the new surface: what it shows
    still changes when a mode is entered and left."""
    need("openbox", "xrandr")
    s = Session(binary, assets, 3840, 1080)
    wm = None
    try:
        d = s.display
        for name, at in (("LEFT", "+0+0"), ("RIGHT", "+1920+0")):
            r = d.run("xrandr", "--setmonitor", name, f"1920/508x1080/286{at}", "none")
            check(r.returncode == 0, f"xrandr --setmonitor {name}: {r.stderr.strip()}")
        wm = start_openbox(s)
        game = s.start_game()
        window = game.find_window()
        x, y, w, h = wait_until("openbox to size the window to one monitor",
                                lambda: (lambda g: g if g[2:] == (1920, 1080) else None)(d.geometry(window)))
        print(f"window at {x},{y}, {w}x{h}; the layout is for 3840x1080")
        # The driver looks at the window alone, with the layout of the whole
        # screen, as the game computed it at start-up.
        s.display = WindowView(d, x, y, w, h)
        drv = Driver(s)
        drv.game, drv.window = game, window
        menu = drv.wait_picture("the menu's left part in the window", drv.menu_picture())
        check(menu.has_ink((drv.l.play[0], drv.l.play[1], w - drv.l.play[0], drv.l.play[3])),
              "the Classic button's left part is not in the window")
        picture = [(drv.l.square, BLACK)] + [(c, WHITE) for c in drv.l.board("Classic")]
        # The board's left edge, white in the menu.
        edge = (int(drv.l.square[0]) + 4, h // 2)
        drv.hold(["2"], lambda: drv.d.live().pixel(*edge) == BLACK, "digit 2 to enter Classic")
        drv.wait_picture("the Classic board's left part", picture)
        drv.hold(["Escape"], lambda: drv.d.live().pixel(*edge) != BLACK, "Escape to leave the game")
        drv.wait_picture("the menu's left part again", drv.menu_picture())
        drv.hold(["Escape"], lambda: not game.running(), "Escape in the menu to end the game")
        check_clean_exit(game, "Escape in the menu")
    finally:
        end_all(s, wm)


# --- a screen that shrinks and grows back -------------------------------------


class NestedScreen(Display):
    """A resizeable Xephyr nested in the session's Xvfb, at (0, 0) with the
    Xvfb's size: while its screen has that size, a screenshot of the Xvfb is
    its screen. The game, openbox and the tools run on the Xephyr."""

    def __init__(self, session):
        outer = session.display
        self.__dict__.update(outer.__dict__)
        self.display = outer
        self.xephyr = None
        for _ in range(10):
            number = free_display_number(100, 3000)
            if number is None:
                continue
            self.xephyr = Server("Xephyr", ["Xephyr", f":{number}", "-resizeable", "-screen",
                                            f"{outer.width}x{outer.height}", "-noreset", "-nolisten", "tcp"],
                                 outer.env, session.workdir)

            def up():
                return self.xephyr.proc.poll() is not None or (
                    os.path.exists(socket_path(number)) and
                    f'"Xephyr on :{number}.0' in outer.run("xwininfo", "-root", "-children").stdout)

            wait_until("Xephyr's socket and window", up, timeout=20, interval=0.05)
            if self.xephyr.proc.poll() is None:
                break
            self.xephyr = None  # lost a race for that number: try another
        check(self.xephyr is not None, "could not start Xephyr")
        self.number, self.name = number, f":{number}"
        self.env = dict(outer.env, DISPLAY=self.name)
        # The Xvfb draws its pointer into its framebuffer: out of the way in
        # the bottom right corner, whose row no picture checks.
        outer.xdotool("mousemove", outer.width - 1, outer.height - 1)

    def resize(self, width, height, window):
        """The screen set to width x height by RANDR, as a desktop's display
        settings do; waits until the window manager has made the full-screen
        window that size too."""
        r = self.run("xrandr", "-s", f"{width}x{height}")
        check(r.returncode == 0, f"xrandr -s {width}x{height}: {r.stderr.strip()}")
        wait_until(f"the game's window at {width}x{height}", lambda: self.geometry(window) == (0, 0, width, height))

    def close(self):
        self.xephyr.close()
        forget_server(self.number, self.xephyr.proc.pid)


# openbox with one key of its own that turns full screen on and off, as a
# desktop's window menu does.
OPENBOX_FULLSCREEN_KEY = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard><keybind key="W-F11"><action name="ToggleFullscreen"/></keybind></keyboard>
</openbox_config>
"""


def case_shrink_and_grow(binary, assets):
    """The screen shrunk by RANDR and grown back, and the window taken out of
    full screen, made smaller and full screen again: the game keeps its
    layout, and each time it is back at full size the whole last frame shows
    at once, what was drawn while it was small (the computer's reply) too."""
    need("Xephyr", "openbox", "xrandr")
    s = Session(binary, assets, 1600, 1200)
    screen = wm = None
    try:
        screen = NestedScreen(s)
        s.display = screen
        config = os.path.join(s.workdir, "openbox.xml")
        with open(config, "w") as f:
            f.write(OPENBOX_FULLSCREEN_KEY)
        wm = start_openbox(s, "--config-file", config)
        drv = Driver(s)
        drv.start()
        W, H = drv.W, drv.H

        # The menu, its lower buttons off the small screen.
        screen.resize(1024, 768, drv.window)
        # The game presents on every pass: it has long taken up the small surface.
        time.sleep(0.5)
        screen.resize(W, H, drv.window)
        drv.wait_menu()

        # Out of full screen, smaller, and full screen again.
        def full_screen(on):
            def done():
                return ("_NET_WM_STATE_FULLSCREEN" in
                        screen.run("xprop", "-id", drv.window, "_NET_WM_STATE").stdout) == on

            # On a loaded machine a press once changed nothing within 15 s:
            # one that changes nothing within 5 s is made again.
            for attempt in range(3):
                screen.xdotool("key", "super+F11")
                try:
                    return wait_until(f"full screen {'on' if on else 'off'}", done, timeout=5 if attempt < 2 else 15)
                except Failure:
                    if attempt == 2:
                        raise

        full_screen(False)
        screen.xdotool("windowsize", drv.window, 900, 500)
        wait_until("the game's window at 900x500", lambda: screen.geometry(drv.window)[2:] == (900, 500))
        time.sleep(0.5)
        full_screen(True)
        wait_until("the game's window full screen", lambda: screen.geometry(drv.window) == (0, 0, W, H))
        drv.wait_menu()

        # Classic: on a 640 x 480 screen only cell 1 shows whole; the
        # computer's reply goes to another cell, off the screen.
        mode = "Classic"
        drv.click(drv.l.play)
        drv.wait_board(mode)
        screen.resize(640, 480, drv.window)
        small = WindowView(s.display.display, 0, 0, 640, 480)
        wait_until("the board's top left on the small screen",
                   lambda: not picture_mismatches(small.frame(), drv.board_picture(mode)))
        drv.click_cell(mode, 1)
        wait_until("an x in cell 1 on the small screen", lambda: small.live().has_ink(drv.l.board(mode)[0]))
        time.sleep(1.5)  # the reply comes 500 ms after the x
        screen.resize(W, H, drv.window)
        grown = time.monotonic()
        drv.wait_picture("the whole board", drv.board_picture(mode, range(1, 10)))
        marks = drv.marked_cells(mode, drv.last_frame)
        print(f"back at full size: marks in cells {sorted(marks)} after {(time.monotonic() - grown) * 1000:.0f} ms")
        check(len(marks) == 2 and 1 in marks, f"marks in cells {sorted(marks)}, not cell 1 and the reply's")
        drv.wait_board(mode, marks)

        drv.click(drv.l.close)
        drv.wait_menu()
        drv.click(drv.l.close)
        check_clean_exit(drv.game, "the close button in the menu")
    finally:
        end_all(s, wm, screen)


# --- native Wayland ---------------------------------------------------------


class WaylandScreen:
    """weston on its X11 backend, nested in the session's Xvfb with an
    output of the screen's size: a screenshot of the Xvfb is the Wayland
    output, and the Xvfb's input is weston's seat. Driver-facing like the
    harness's Display, but the game gets a Wayland environment alone."""

    SOCKET = "oxtavel-wayland"

    def __init__(self, session, scale=1):
        """At a scale above 1, the output's pixels are the Xvfb's, its
        logical size that divided by the scale."""
        self.display = session.display
        d = self.display
        self.runtime = tempfile.mkdtemp(prefix="xdg-", dir=session.workdir)
        os.chmod(self.runtime, 0o700)
        # weston's headless backend has no input seat (and SDL 2.26 crashes
        # on a compositor without one): the X11 one feeds it from the Xvfb.
        self.weston = Server("weston", ["weston", "--backend=x11-backend.so", "--use-pixman", "--no-config",
                                        "--idle-time=0", f"--width={d.width // scale}", f"--height={d.height // scale}",
                                        f"--scale={scale}", f"--socket={self.SOCKET}"],
                             dict(d.env, XDG_RUNTIME_DIR=self.runtime), session.workdir)

        def up():
            self.weston.check_running()
            shown = "Weston Compositor" in d.run("xwininfo", "-root", "-children").stdout
            return shown and os.path.exists(os.path.join(self.runtime, self.SOCKET))

        try:
            wait_until("weston's output window and socket", up, timeout=30, interval=0.05)
        except BaseException:
            self.weston.close()
            raise
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.SOCKET, SDL_VIDEODRIVER="wayland")
        self.pointer = None

    def __getattr__(self, name):
        return getattr(self.display, name)

    def park_pointer(self):
        """weston's pointer follows the X pointer's motion, not its place: a
        long way to the bottom right and back takes both to (0, 0)."""
        big = 4 * max(self.width, self.height)
        self.xdotool("mousemove_relative", "--", big, big)
        self.xdotool("mousemove_relative", "--", -big, -big)
        self.pointer = (0, 0)

    def move_pointer(self, x, y):
        px, py = self.pointer
        self.xdotool("mousemove_relative", "--", int(x) - px, int(y) - py)
        self.pointer = (int(x), int(y))

    def cursor_area(self):
        """Where weston draws its cursor: right of and below its hot spot."""
        x, y = self.pointer
        return (x - 2, y - 2, 40, 40)

    def close(self):
        self.weston.close()


class WaylandDriver(Driver):
    """The driver on weston: the game has no X window; weston's cursor is
    left out of every picture."""

    def menu_picture(self):
        return super().menu_picture() + [(self.d.cursor_area(), ANY)]

    def board_picture(self, mode, marked=()):
        return super().board_picture(mode, marked) + [(self.d.cursor_area(), ANY)]

    def start(self):
        self.game = Game(self.s.binary, self.d, self.s.datadir, self.s.workdir)
        self.s.game = self.game

        def menu_or_end():
            check(self.game.running(), f"the game ended with status {self.game.proc.poll()}: {self.game.stderr()!r}")
            return not picture_mismatches(self.d.frame(), self.menu_picture())

        wait_until("the menu's first frame", menu_or_end, timeout=30, interval=0.05)
        self.wait_menu()

    def click(self, rect):
        x, y, w, h = rect
        # First onto the white left of the target: the cursor must show
        # there, or the pointer is not where the test thinks; then on into
        # the target, once weston has taken the cursor away from there. The
        # pointer stays over the target: the game reads where it is when it
        # handles the click.
        self.d.move_pointer(x - 30, y + h / 2)
        cx, cy = self.d.pointer
        wait_until(f"weston's cursor at {cx},{cy}", lambda: self.d.live().has_ink((cx - 1, cy - 1, 14, 14)) and
                   not self.d.live().has_ink((cx - 12, cy - 12, 10, 10)))
        self.d.move_pointer(x + w / 2, y + h / 2)
        wait_until("weston's cursor to leave", lambda: not self.d.live().has_ink((cx - 1, cy - 1, 14, 14)))
        self.d.xdotool("mousedown", 1, "mouseup", 1)


def on_wayland(session):
    """weston nested in the session's Xvfb, made the session's display,
    with its pointer parked; returns it and a driver for the game on it.
    The session's end (end_all) ends it."""
    screen = session.display = WaylandScreen(session)
    try:
        screen.park_pointer()
        return screen, WaylandDriver(session)
    except BaseException:
        screen.close()
        raise


def case_wayland(binary, assets):
    """Native Wayland, no X display for the game: the menu full screen at the
    output's size, a key and a click reach the game, Escape ends it."""
    need("weston")
    s = Session(binary, assets, 1280, 800)
    screen = None
    try:
        screen, drv = on_wayland(s)
        drv.start()
        drv.hold(["1"], lambda: drv.look("3-Player") == ("board", frozenset()), "digit 1 to enter 3-Player")
        drv.wait_board("3-Player")
        drv.hold(["Escape"], lambda: drv.look("3-Player")[0] != "board", "Escape to leave the game")
        drv.wait_menu()
        drv.click(drv.l.play)
        drv.wait_board("Classic")
        drv.hold(["Escape"], lambda: drv.look("Classic")[0] != "board", "Escape to leave the game")
        drv.wait_menu()
        drv.hold(["Escape"], lambda: not drv.game.running(), "Escape in the menu to end the game")
        check_clean_exit(drv.game, "Escape in the menu")
    finally:
        end_all(s, screen)


def case_wayland_app_id(binary, assets):
    """Native Wayland: the window's app id is the desktop entry's name, as
    the client's own protocol log (WAYLAND_DEBUG) shows it sent."""
    need("weston")
    s = Session(binary, assets, 1024, 768)
    screen = None
    try:
        screen, drv = on_wayland(s)
        screen.env["WAYLAND_DEBUG"] = "client"
        drv.start()
        drv.hold(["Escape"], lambda: not drv.game.running(), "Escape in the menu to end the game")
        check_clean_exit(drv.game, "Escape in the menu")
        # libwayland 1.21 logs an object as xdg_toplevel@N, 1.23 as xdg_toplevel#N.
        sent = re.findall(r"xdg_toplevel[@#]\d+\.set_app_id\(\"([^\"]*)\"\)", drv.game.stderr())
        check(sent and set(sent) == {"org.oxtavel.Oxtavel"}, f"the app ids sent: {sent}")
    finally:
        end_all(s, screen)


# --- no display ---------------------------------------------------------------


# Display numbers held for a case's game to find dead, until the case ends.
reserved = []


def dead_display():
    """A display number that nothing serves, held by a lock file so that no
    test's X server takes it meanwhile: above the harness's Xvfb servers'
    unless OXTAVEL_TEST_DISPLAYS confines both to its range."""
    reserved.append(ReservedDisplay(3001, 6000))
    return reserved[-1].name


def run_without_display(binary, assets, env, seconds):
    """Runs the game in the assets folder with an empty private runtime
    folder (no Wayland socket to find there); returns (status, or None if
    it still ran after `seconds`; stderr; seconds taken; the final status,
    after SIGTERM if it still ran)."""
    workdir = tempfile.mkdtemp(prefix="oxtavel-e2e-")
    try:
        runtime = os.path.join(workdir, "runtime")
        os.mkdir(runtime, 0o700)
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_FRAMEBUFFER_ACCELERATION")}
        err_path = os.path.join(workdir, "stderr")
        start = time.monotonic()
        with open(err_path, "w") as err:
            proc = subprocess.Popen([binary], cwd=assets, env=dict(base, XDG_RUNTIME_DIR=runtime, **env),
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err)
        try:
            status = proc.wait(seconds)
        except subprocess.TimeoutExpired:
            status = None
        took = time.monotonic() - start
        if status is None:
            end_process(proc)
        return status, open(err_path).read(), took, proc.returncode
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def no_display_case(env, reason):
    """No display to reach: status 1 within 2 s and one line of the game's
    own, naming the displays it was pointed to (SDL's Wayland probe may
    print one of its own before it)."""

    def run(binary, assets):
        variables = env()
        status, err, took, _ = run_without_display(binary, assets, variables, 2.0)
        print(f"ended with {status} after {took * 1000:.0f} ms; stderr {err!r}")
        check(status is not None, f"still running after 2 s, stderr {err!r}")
        check(status == 1, f"exit status {status}, stderr {err!r}")
        lines = own_lines(err)
        check(len(lines) == 1 and lines[0].startswith(NO_DISPLAY), f"the game's lines on stderr: {lines}")
        check(lines[0].endswith(f' driver; {reason(variables)})'), f"the line does not say why: {lines[0]!r}")
        check(err.splitlines()[-1] == lines[0], f"something came after the game's line: {err!r}")

    return run


def case_dummy_by_name(binary, assets):
    """SDL's dummy driver asked for by name still runs the game, until the
    desktop's SIGTERM."""
    status, err, took, final = run_without_display(binary, assets, {"SDL_VIDEODRIVER": "dummy"}, 1.5)
    check(status is None, f"the game ended with status {status} under the dummy driver: {err!r}")
    check(final == 0, f"SIGTERM gave exit status {final}")
    check(not own_lines(err), f"the game complained: {err!r}")


CASES = {
    "openbox": case_openbox,
    "split_monitors": case_split_monitors,
    "shrink_and_grow": case_shrink_and_grow,
    "wayland": case_wayland,
    "wayland_app_id": case_wayland_app_id,
    "no_display": no_display_case(lambda: {}, lambda _: "neither DISPLAY nor WAYLAND_DISPLAY is set"),
    "dead_display": no_display_case(lambda: {"DISPLAY": dead_display()},
                                    lambda v: f"DISPLAY={v['DISPLAY']} could not be reached"),
    # A Wayland socket name that nothing listens on, in the case's own runtime folder.
    "dead_displays": no_display_case(
        lambda: {"DISPLAY": dead_display(), "WAYLAND_DISPLAY": "wayland-oxtavel-none"},
        lambda v: f"neither DISPLAY={v['DISPLAY']} nor WAYLAND_DISPLAY=wayland-oxtavel-none could be reached"),
    "dummy_by_name": case_dummy_by_name,
}


def main(argv):
    binary, assets, case = argv[1:4]
    need_tools()
    try:
        CASES[case](binary, assets)
    except BaseException:
        # The last screen a driver looked at, to see what went wrong.
        if Driver.seen is not None and Driver.seen.last_frame is not None:
            out = os.path.join(os.getcwd(), f"e2e-failure-desktop-{case}.png")
            Driver.seen.last_frame.save_png(out)
            print(f"screen at the failure: {out}", file=sys.stderr)
        raise
    finally:
        for display in reserved:
            display.close()


if __name__ == "__main__":
    run_main(main)
