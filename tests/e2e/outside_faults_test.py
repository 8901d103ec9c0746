# SPDX-License-Identifier: GPL-3.0-or-later
"""The real oxtavel when the world around it fails: standard streams closed
or a pipe nobody reads, the X server or the Wayland compositor gone, its
window destroyed by another program, another program grabbing the pointer,
too low a limit of open files.

Usage: outside_faults_test.py BINARY ASSETS CASE
CTest runs each case as a test of its own (label e2e). Every server a case
needs is its own, started and ended here by PID.
"""

import ctypes
import os
import random
import resource
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktops_test  # noqa: E402
from desktops_test import Driver, WaylandDriver, WaylandScreen, end_all, need, on_wayland, own_lines  # noqa: E402
from harness import (Failure, Game, Session, check, display_range, forget_server, lock_owner, lock_path,  # noqa: E402
                     need_tools, run_main, socket_path, visible_centre, wait_until, x11_libraries)


class StdioGame(Game):
    """The game with its standard streams as a launcher may leave them:
    `closed` lists the descriptors (0, 1, 2) it starts without; with
    `dead_pipe` its stderr is a pipe whose reading end is gone. Otherwise
    stderr goes to a file, as the harness's game's does."""

    def __init__(self, binary, display, datadir, workdir, closed=(), dead_pipe=False, limit_files=None):
        self.display = display
        self.window = None
        self.err_path = os.path.join(workdir, "game.stderr")
        self.trace_path = os.path.join(workdir, "presents.trace")
        open(self.err_path, "w").close()

        def in_child():
            for fd in closed:
                os.close(fd)
            if limit_files is not None:
                resource.setrlimit(resource.RLIMIT_NOFILE, (limit_files, limit_files))

        self.closed = closed
        reader = writer = None
        if dead_pipe:
            reader, writer = os.pipe()
        err = writer if dead_pipe else open(self.err_path, "w")
        # What each descriptor is to be once the game has started: a closed
        # one opened on /dev/null, the others left as they were given.
        self.streams = {0: os.devnull, 1: os.devnull,
                        2: os.readlink(f"/proc/self/fd/{writer if dead_pipe else err.fileno()}")}
        self.streams.update({fd: os.devnull for fd in closed})
        try:
            self.proc = subprocess.Popen([binary], cwd=datadir, env=display.env, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=err, preexec_fn=in_child)
        finally:
            if dead_pipe:
                os.close(reader)
                os.close(writer)
            else:
                err.close()

    def check_streams(self, what):
        """Each of the game's standard streams is what self.streams says."""
        def target(fd):
            try:
                return os.readlink(f"/proc/{self.proc.pid}/fd/{fd}")
            except FileNotFoundError:
                return "closed"

        got = {fd: target(fd) for fd in self.streams}
        check(got == self.streams, f"{what}: the game's standard streams are {got}, not {self.streams}")


# What each variant does to the game's standard streams.
STDIO = {
    "stdin closed": dict(closed=(0,)),
    "stdout closed": dict(closed=(1,)),
    "stderr closed": dict(closed=(2,)),
    "all three closed": dict(closed=(0, 1, 2)),
    "stderr a pipe nobody reads": dict(dead_pipe=True),
}


def start(drv, **stdio):
    """Starts the game as StdioGame does and waits for its menu, as the
    driver's own start() would."""
    s = drv.s
    drv.game = s.game = StdioGame(s.binary, drv.d, s.datadir, s.workdir, **stdio)
    if isinstance(drv, WaylandDriver):
        def menu_or_end():
            check(drv.game.running(), f"the game ended with status {drv.game.proc.poll()}")
            return not desktops_test.picture_mismatches(drv.d.frame(), drv.menu_picture())

        wait_until("the menu's first frame", menu_or_end, timeout=30, interval=0.05)
    else:
        drv.window = drv.game.find_window()
    drv.wait_menu()


def play_and_leave(drv, what, by_signal):
    """A key enters Classic and Escape leaves it; then Escape in the menu
    (or the desktop's SIGTERM) ends the game with status 0."""
    drv.hold(["2"], lambda: drv.look("Classic") == ("board", frozenset()), f"{what}: digit 2 to enter Classic")
    drv.hold(["Escape"], lambda: drv.look("Classic")[0] != "board", f"{what}: Escape to leave the game")
    drv.wait_menu()
    if by_signal:
        drv.game.proc.send_signal(signal.SIGTERM)
    else:
        drv.hold(["Escape"], lambda: not drv.game.running(), f"{what}: Escape in the menu to end the game")
    status = drv.game.wait_exit()
    check(status == 0, f"{what}: exit status {status}")
    drv.game = drv.s.game = None
    if isinstance(drv, WaylandDriver):
        # Until weston has taken the window away, its last frame (the menu)
        # would pass for the next game's.
        wait_until(f"{what}: the game's window gone",
                   lambda: desktops_test.picture_mismatches(drv.d.frame(), drv.menu_picture()))


def stdio_case(wayland):
    """Each way of losing stdio, one game after another on one desktop:
    the game plays, and Escape (for the last, SIGTERM) ends it with 0."""

    def run(binary, assets):
        if wayland:
            need("weston")
        s = Session(binary, assets, 1024, 768)
        screen = None
        try:
            if wayland:
                screen, drv = on_wayland(s)
            else:
                drv = Driver(s)
            for i, (what, stdio) in enumerate(STDIO.items()):
                print(what)
                start(drv, **stdio)
                drv.game.check_streams(what)
                play_and_leave(drv, what, by_signal=i == len(STDIO) - 1)
        finally:
            end_all(s, screen)

    return run


def check_one_line(game, status, line):
    """Status 1 and, on stderr, the game's one line (libraries' notes may
    stand before it), never a signal."""
    err = game.stderr()
    print(f"status {status}; stderr {err!r}")
    check(status == 1, f"exit status {status}, stderr {err!r}")
    check(own_lines(err) == [line], f"the game's lines on stderr: {own_lines(err)}, not [{line!r}]")
    check(err.splitlines()[-1] == line, f"something came after the game's line: {err!r}")


def in_classic(drv):
    drv.hold(["2"], lambda: drv.look("Classic") == ("board", frozenset()), "digit 2 to enter Classic")


def session_on_stale_display(binary, assets):
    """A session whose Xvfb is confined to a display number holding the
    lock and socket that a server killed earlier would leave there (the
    lock names a process that has ended): the Xvfb must take them over, as
    X allows. The number is above every other the tests take, unless
    OXTAVEL_TEST_DISPLAYS confines them all to its range."""
    ended = subprocess.Popen(["true"])
    ended.wait()
    low, high = display_range((6001, 9000))
    number = next((n for n in (random.randint(low, high) for _ in range(50))
                   if lock_owner(n) is None and not os.path.exists(socket_path(n))), None)
    check(number is not None, "no free display number for a stale lock")
    with open(lock_path(number), "x") as f:
        f.write(f"{ended.pid:10d}\n")
    open(socket_path(number), "w").close()
    confined = os.environ.get("OXTAVEL_TEST_DISPLAYS")
    os.environ["OXTAVEL_TEST_DISPLAYS"] = f"{number}-{number}"
    try:
        s = Session(binary, assets, 1024, 768)
    except Failure as e:
        raise Failure(f"no X server took over a dead one's lock on :{number}: {e}")
    finally:
        os.environ.pop("OXTAVEL_TEST_DISPLAYS")
        if confined is not None:
            os.environ["OXTAVEL_TEST_DISPLAYS"] = confined
        forget_server(number, ended.pid)  # still there if no server took it
    return s


def case_x_server_killed(binary, assets):
    """The X server killed under a game: status 1 and the game's line
    naming the display; with stderr a pipe nobody reads or closed, status
    1 too (not SIGPIPE). The first server starts where a dead one left its
    lock and socket."""
    for i, stdio in enumerate(({"dead_pipe": True}, {"closed": (2,)}, {})):
        s = session_on_stale_display(binary, assets) if i == 0 else Session(binary, assets, 1024, 768)
        try:
            drv = Driver(s)
            start(drv, **stdio)
            in_classic(drv)
            name, number, pid = s.display.name, s.display.number, s.display.proc.pid
            s.display.proc.kill()
            status = drv.game.wait_exit()
            if stdio:
                check(status == 1, f"{stdio}: exit status {status}")
            else:
                check_one_line(drv.game, status, f"oxtavel: lost the connection to the X display {name}")
        finally:
            s.close()
        # A killed server cannot remove its lock and socket: the harness
        # does, unless another server has taken the number since.
        owner = lock_owner(number)
        check(owner != pid and (owner is not None or not os.path.exists(socket_path(number))),
              f"the killed X server's lock or socket on {name} is left")


def case_compositor_killed(binary, assets):
    """weston killed under a game, idle and in the computer's pause after a
    click: status 1 and the game's line naming the Wayland display, not the
    orderly exit that SDL's quit event asks for, nor a hang in the next look
    at the events (libdecor then spins for ever, now and then)."""
    need("weston")
    for in_pause in (False, True):
        s = Session(binary, assets, 1024, 768)
        screen = None
        try:
            screen, drv = on_wayland(s)
            start(drv)
            in_classic(drv)
            if in_pause:
                drv.click(drv.l.board("Classic")[4])
                wait_until("the x", lambda: drv.marked_cells("Classic") == {5})
            screen.weston.proc.kill()
            check_one_line(drv.game, drv.game.wait_exit(),
                           f"oxtavel: lost the connection to the Wayland display {WaylandScreen.SOCKET}")
        finally:
            end_all(s, screen)


def case_window_destroyed(binary, assets):
    """The game's window destroyed by another program (xdotool windowclose,
    an XDestroyWindow): status 1 and the game's line, no Xlib dump."""
    s = Session(binary, assets, 1024, 768)
    try:
        drv = Driver(s)
        start(drv)
        in_classic(drv)
        s.display.xdotool("windowclose", drv.window)
        check_one_line(drv.game, drv.game.wait_exit(),
                       f"oxtavel: lost the game's window on the X display {s.display.name}: "
                       "another program destroyed it")
    finally:
        s.close()


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class XConnection:
    """A connection of another program's to the display, through libX11."""

    def __init__(self, name):
        self.xlib, _ = x11_libraries()
        x = self.xlib
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(XEvent)]
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint, ctypes.c_int,
                                   ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        x.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.c = x.XOpenDisplay(name.encode())
        check(self.c, f"cannot open the display {name}")

    def close_request(self, window):
        """WM_DELETE_WINDOW, as a window manager sends it when the user closes a window."""
        x = self.xlib
        event = XEvent()
        m = event.xclient
        m.type, m.window, m.format = 33, int(window), 32  # ClientMessage
        m.message_type = x.XInternAtom(self.c, b"WM_PROTOCOLS", 0)
        m.data[0] = x.XInternAtom(self.c, b"WM_DELETE_WINDOW", 0)
        check(x.XSendEvent(self.c, int(window), 0, 0, ctypes.byref(event)), "XSendEvent failed")
        x.XSync(self.c, 0)

    def grab_pointer(self):
        """XGrabPointer on the root window: 0 GrabSuccess, 1 AlreadyGrabbed ..."""
        x = self.xlib
        status = x.XGrabPointer(self.c, x.XDefaultRootWindow(self.c), 0, 0, 1, 1, 0, 0, 0)  # async, async, now
        if status == 0:
            x.XUngrabPointer(self.c, 0)
        x.XSync(self.c, 0)
        return status

    def close(self):
        self.xlib.XCloseDisplay(self.c)


def case_close_request(binary, assets):
    """A window manager's request to close the window (WM_DELETE_WINDOW)
    stays the orderly exit: status 0, no line."""
    s = Session(binary, assets, 1024, 768)
    try:
        drv = Driver(s)
        start(drv)
        in_classic(drv)
        x = XConnection(s.display.name)
        try:
            x.close_request(drv.window)
        finally:
            x.close()
        status = drv.game.wait_exit()
        check(status == 0, f"exit status {status}, stderr {drv.game.stderr()!r}")
        check(not own_lines(drv.game.stderr()), f"the game complained: {drv.game.stderr()!r}")
    finally:
        s.close()


def case_pointer_free(binary, assets):
    """A click on a cell, the button let go while the game is in the
    computer's half-second pause: meanwhile another program can grab the
    pointer, and the game then plays on. (While the button is down, X's own
    grab for the press holds it.)"""
    s = Session(binary, assets, 1024, 768)
    x = None
    try:
        drv = Driver(s)
        start(drv)
        drv.click(drv.l.play)
        drv.wait_board("Classic")
        x = XConnection(s.display.name)
        # Two tries at most: two marks each cannot end the game.
        for attempt in range(2):
            marked = drv.marked_cells("Classic")
            cell = next(n for n in range(1, 10) if n not in marked)
            s.display.xdotool("mousemove", *visible_centre(drv.l.board("Classic")[cell - 1], drv.W, drv.H),
                              "mousedown", 1)
            wait_until("the x", lambda: drv.marked_cells("Classic") == marked | {cell})
            s.display.xdotool("mouseup", 1)
            status = x.grab_pointer()
            # Asked before the reply came: the computer's pause was on.
            in_pause = len(drv.marked_cells("Classic")) == len(marked) + 1
            print(f"grab during the pause: {in_pause}, status {status}")
            check(status == 0, f"XGrabPointer gave {status} (1: AlreadyGrabbed) after a click")
            wait_until("the computer's reply", lambda: len(drv.marked_cells("Classic")) == len(marked) + 2)
            if in_pause:
                break
            check(attempt == 0, "the reply came before every grab")
        drv.click(drv.l.close)
        drv.wait_menu()
    finally:
        if x is not None:
            x.close()
        s.close()


def case_too_few_files(binary, assets):
    """With the limit of open files at 4 (ulimit -n 4) the game says so,
    not that there is no display to play on."""
    s = Session(binary, assets, 1024, 768)
    try:
        game = s.game = StdioGame(binary, s.display, s.datadir, s.workdir, limit_files=4)
        check_one_line(game, game.wait_exit(),
                       "oxtavel: cannot reach the display: only 1 more file may be open "
                       "(the limit of open files, ulimit -n, is 4)")
    finally:
        s.close()


def case_too_few_files_wayland(binary, assets):
    """Under Wayland, with the limit at 4 and 5, the libraries run out at
    different steps (SDL's start, the window, the connection, which
    libwayland breaks when it cannot take a descriptor the compositor
    sends): each time the line names the limit."""
    need("weston")
    s = Session(binary, assets, 1024, 768)
    screen = None
    try:
        screen = s.display = WaylandScreen(s)
        for limit in (4, 5):
            game = s.game = StdioGame(binary, screen, s.datadir, s.workdir, limit_files=limit)
            status, err = game.wait_exit(), game.stderr()
            print(f"limit {limit}: status {status}; stderr {err!r}")
            lines = own_lines(err)
            check(status == 1 and len(lines) == 1, f"limit {limit}: status {status}, stderr {err!r}")
            check(lines[0].endswith(f"may be open (the limit of open files, ulimit -n, is {limit})"),
                  f"limit {limit}: the line does not name the limit: {lines[0]!r}")
    finally:
        end_all(s, screen)


CASES = {
    "stdio_x11": stdio_case(wayland=False),
    "stdio_wayland": stdio_case(wayland=True),
    "x_server_killed": case_x_server_killed,
    "compositor_killed": case_compositor_killed,
    "window_destroyed": case_window_destroyed,
    "close_request": case_close_request,
    "pointer_free": case_pointer_free,
    "too_few_files": case_too_few_files,
    "too_few_files_wayland": case_too_few_files_wayland,
}


def main(argv):
    binary, assets, case = argv[1:4]
    need_tools()
    CASES[case](binary, assets)


if __name__ == "__main__":
    run_main(main)
