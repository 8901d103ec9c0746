# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end checks of the real oxtavel on its own Xvfb display.

Usage: e2e_test.py BINARY ASSETS CASE [WIDTHxHEIGHT[xDEPTH]]
CTest runs each case at each size as a test of its own (label e2e).
"""

import os
import shutil
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (ANY, BLACK, CAPTION, WHITE, Failure, Session, image_on_white, run_main,  # noqa: E402
                     centre, check, need_tools, picture_mismatches, read_png, visible_centre, wait_until)

# What the desktop knows the window by: its class is the desktop entry's
# name (and StartupWMClass); its icon is the one beside the data files.
APPLICATION_ID = "org.oxtavel.Oxtavel"
ICON_FILE = "Oxtavel.Icon.png"

MODES = {"3-Player": "1", "Classic": "2", "Local PvP": "3"}
# Any mouse button is a click: each mode is entered by a different one.
MODE_BUTTONS = {"3-Player": 2, "Classic": 3, "Local PvP": 1}

# How much longer than the game's pause a measured one may be: a busy
# machine delays the frame after a pause, and on the wall clock the
# screenshots too. Less than any pause the game makes, so that a pause of
# twice its length, or 500 ms too long, never passes.
SLACK = 0.450
# How much shorter: the game's clock never runs a pause short; frames seen
# through a display server (Wine's flushes them a little late) may be.
SHORT_ON_GAME_CLOCK = 0.010
SHORT_ON_WALL_CLOCK = 0.100


def redraw_step(previous, view):
    """A board redraw presents the board without its marks, then with them:
    the empty board right after a marked one is that first step, however
    long a busy machine lets it stand, and not a view of its own."""
    return view == ("board", frozenset()) and previous is not None and previous[0] == "board" and previous[1]


class Driver:
    """What a test does with a session: starts the game, waits on the
    screen, acts like a player."""

    def __init__(self, session):
        self.s = session
        self.d = session.display
        self.l = session.layout
        self.W, self.H = self.d.width, self.d.height
        self.last_frame = None
        self.images = {}

    # -- pictures of whole screens, compared with a pixel of slack ---------

    def image(self, name):
        if name not in self.images:
            self.images[name] = read_png(os.path.join(self.s.assets, name))
        return self.images[name]

    def menu_buttons(self):
        """(file, where it is drawn, where it answers clicks) for each button."""
        out = []
        for name, rect in (("Play.3_Player.png", self.l.play_three_mode), ("Play.Classic.png", self.l.play),
                           ("Play.Local_PVP.png", self.l.play_local_mode)):
            w, h, _ = self.image(name)
            # Stored size when the button is 400 wide or 200 high.
            drawn = rect if rect[2] != 400 and rect[3] != 200 else (rect[0], rect[1], w, h)
            out.append((name, drawn, rect))
        return out

    def close_drawn(self):
        w, h, _ = self.image("Close_button.png")
        c = self.l.close
        return c if c[2] != 50 else (c[0], c[1], w, h)

    def menu_picture(self):
        return [(drawn, ANY) for _, drawn, _ in self.menu_buttons()] + [(self.close_drawn(), ANY)]

    def board_picture(self, mode, marked=()):
        cells = self.l.board(mode)
        return ([(self.l.square, BLACK)] + [(c, WHITE) for c in cells] + [(cells[n - 1], ANY) for n in marked] +
                [(self.close_drawn(), ANY)])

    def wait_picture(self, what, picture, images=(), timeout=15):
        """Waits for a frame that matches the picture and shows each
        (image file, rect) of images; a redraw shows its steps one by one."""
        last = []

        def matches():
            self.last_frame = self.d.frame()
            last[:] = picture_mismatches(self.last_frame, picture)
            if not last:
                try:
                    names = [name for name, _ in images]
                    for name, rect in images:
                        self.check_image_at(self.last_frame, rect, name, names)
                except Failure as e:
                    last[:] = [str(e)]
            return not last

        try:
            wait_until(what, matches, timeout=timeout, interval=0.02)
        except Failure:
            raise Failure(f"the screen never showed {what}:\n  " + "\n  ".join(last))
        return self.last_frame

    def image_error(self, frame, rect, name):
        """Mean difference per channel between the screen in rect and the
        image laid over white, block by block."""
        # Blocks big enough to keep clear of rounding at their edges.
        bx, by = max(1, min(16, int(rect[2]) // 8)), max(1, min(8, int(rect[3]) // 8))
        # The same blocks of the image as the game must have drawn it.
        w, h = round(rect[0] + rect[2]) - round(rect[0]), round(rect[1] + rect[3]) - round(rect[1])
        key = (name, w, h)
        if key not in self.images:
            self.images[key] = image_on_white(self.image(name), w, h).block_means((0, 0, w, h), bx, by)
        want = self.images[key]
        got = frame.block_means(rect, bx, by)
        return sum(abs(a - b) for w, g in zip(want, got) for a, b in zip(w, g)) / (3 * bx * by)

    def check_image_at(self, frame, rect, name, others=()):
        """The image is the one drawn in rect, and fits it better than any other."""
        err = self.image_error(frame, rect, name)
        check(err < 12, f"{name} is not drawn at {rect}: mean difference {err:.1f}")
        for other in others:
            if other != name and other != "Close_button.png":
                e = self.image_error(frame, rect, other)
                check(e > err, f"{other} fits {rect} as well as {name} does ({e:.1f} vs {err:.1f})")

    # -- the game ----------------------------------------------------------

    def start(self):
        self.game = self.s.start_game()
        self.window = self.game.find_window()
        self.wait_menu()
        self.menu_seen = time.monotonic()

    def wait_menu(self):
        images = [(name, drawn) for name, drawn, _ in self.menu_buttons()]
        return self.wait_picture("the menu", self.menu_picture(), images + [("Close_button.png", self.close_drawn())])

    def wait_board(self, mode, marked=()):
        return self.wait_picture(f"the {mode} board", self.board_picture(mode, marked),
                                 [("Close_button.png", self.close_drawn())])

    def click(self, rect, button=1):
        self.d.click(*visible_centre(rect, self.W, self.H), button)

    def click_cell(self, mode, n, button=1):
        self.click(self.l.board(mode)[n - 1], button)

    def hold(self, keys, until, what, timeout=15):
        """Holds keys down until the screen shows their effect: the game reads
        the keys' state when it handles the key-down, which may be late."""
        self.d.press(*keys)
        try:
            return wait_until(what, until, timeout=timeout)
        finally:
            self.d.release(*keys)

    def tap(self, keys, seconds=0.4):
        """Holds keys for a while when no visible effect is expected."""
        self.d.press(*keys)
        time.sleep(seconds)
        self.d.release(*keys)

    # -- cheap looks at the live framebuffer, for polling ------------------

    def marked_cells(self, mode, frame=None):
        frame = frame or self.d.live()
        return frozenset(n for n, c in enumerate(self.l.board(mode), 1) if frame.has_ink(c))

    def look(self, mode):
        """What the screen shows now, for timelines: ("board", marked cells),
        ("message",), ("close only",), ("white",) or ("other",)."""
        f = self.d.live()
        cells = self.l.board(mode)
        # The gap right of the first column, in the first row: clear of
        # where the message goes.
        gx = int(cells[0][0] + cells[0][2] + 5)
        gy = visible_centre(cells[0], self.W, self.H)[1]
        close = f.has_ink(self.l.close)
        band = (0, self.H / 2 - self.l.font_size, self.W, 2 * self.l.font_size)
        if f.pixel(gx, gy) == BLACK and f.pixel(int(self.l.square[0]) - 3, gy) == WHITE:
            return ("board", self.marked_cells(mode, f)) if close else ("other",)
        if f.pixel(gx, gy) != WHITE:
            return ("other",)
        ink = f.has_ink(band)
        if ink and not close:
            return ("message",)
        if close and not ink:
            return ("close only",)
        return ("white",) if not ink else ("other",)

    def timeline(self, mode, until, timeout=20, settle=0.04, first=None):
        """Polls look() and records [first seen, view, first seen changed,
        last looked before it was seen] for every view that stays for
        `settle` seconds, until until(view) holds. Shorter views are reads
        of a frame half copied; the first step of a board's redraw is left
        out however long it stands (redraw_step). How long a view stood is
        taken up to the first change away from it. Keeps a whole frame of
        each view. `first` (self.placed) starts the record with the view
        place() saw, even if it is gone by the first look here."""
        events, copies = ([list(first)], {}) if first else ([], {})
        candidate, since, before = (first[1], first[0], first[3]) if first else (None, 0.0, 0.0)
        looked = time.monotonic()
        deadline = looked + timeout
        while True:
            t0 = time.monotonic()
            view = self.look(mode)
            t = time.monotonic()
            if events and redraw_step(events[-1][1], view):
                view = events[-1][1]  # still that view, until the redraw's end shows
                if events[-1][2] is None:
                    events[-1][2] = t
            elif events and events[-1][2] is None and view != events[-1][1]:
                events[-1][2] = t
            if view != candidate:
                candidate, since, before = view, t, looked
            elif t - since >= settle and (not events or events[-1][1] != view):
                if events and events[-1][2] is None:
                    events[-1][2] = since
                events.append([since, view, None, before])
                copies.setdefault(view, self.d.frame())
                if until(view):
                    return events, copies
            looked = t0
            if t > deadline:
                raise Failure(f"timed out; the screen went through {[e[1] for e in events]}")
            time.sleep(0.003)

    def game_clock(self):
        """The game's noted presents when its clock is the harness's: its
        first present came between its launch and the first sight of its
        menu. Else (a game that notes none, or under a clock of its own)
        an empty list."""
        presents = self.game.presents() if hasattr(self.game, "presents") else []
        launched, menu = getattr(self.game, "launched", None), getattr(self, "menu_seen", None)
        if presents and launched is not None and menu is not None and not launched <= presents[0][0] <= menu:
            print(f"the game's clock is not the harness's (first present at {presents[0][0]:.3f}, launched at "
                  f"{launched:.3f}, menu seen at {menu:.3f}): the wall clock judges")
            return []
        return presents

    def check_stood(self, what, seconds, since, until, before):
        """Checks that a view stood for `seconds`: one first seen at `since`
        (and not yet in the look begun at `before`), followed by what was
        first seen at `until`. Judged on the game's own clock where it notes
        its presents: among the presents that ended after `before` and began
        by `until` (the view's own, the redraw steps around it and the next
        view's first), the longest time from the end of one to the start of
        the next, the time the game itself let pass (a busy X server's
        copying aside), however late the harness saw the view; else on the
        wall clock, from `before` to `until`, the longest it can have stood."""
        def window(presents):
            return [p for p in presents if p[1] > before and p[0] <= until]

        noted = self.game_clock()
        presents = window(noted)
        if noted and len(presents) < 2:
            # The frame seen at `until` shows before its present returns:
            # a busy game may note it a while after.
            presents = wait_until(f"{what}: a new frame presented by the game between {before:.3f} and {until:.3f}",
                                  lambda: len(window(self.game.presents())) >= 2 and window(self.game.presents()),
                                  timeout=10)
        if len(presents) >= 2:
            took = max(b[0] - a[1] for a, b in zip(presents, presents[1:]))
            clock, short = "the game's clock", SHORT_ON_GAME_CLOCK
        else:
            took, clock, short = until - before, "the wall clock", SHORT_ON_WALL_CLOCK
        print(f"{what}: {took * 1000:.0f} ms on {clock} (expected {seconds * 1000:.0f})")
        check(seconds - short <= took <= seconds + SLACK,
              f"{what} took {took * 1000:.0f} ms on {clock}, expected {seconds * 1000:.0f} ms")

    def check_event_stood(self, what, seconds, event):
        """check_stood for a view of a timeline."""
        self.check_stood(what, seconds, event[0], event[2], event[3])

    def mark_signature(self, mode, n, expected=None, timeout=5):
        """The ink signature of the mark in cell n once the screen holds it
        still: a read of the framebuffer can catch the X server halfway
        through copying a frame, so two reads in a row must agree, and agree
        with the expected signature when one is given. Returns the last one
        read, for the caller's check."""
        cell = self.l.board(mode)[n - 1]
        reads = [None, None]

        def settled():
            reads[:] = [reads[1], self.d.frame().ink_signature(cell)]
            return reads[0] == reads[1] and expected in (None, reads[1])

        try:
            wait_until(f"the mark in cell {n} to settle", settled, timeout=timeout, interval=0.02)
        except Failure:
            pass
        return reads[1]

    def place(self, mode, n, by_key, before, button=1):
        """Places a mark in cell n by a click of that mouse button or by
        Shift + digit and waits until it shows; returns the time it was
        first seen. Keeps in self.placed what it saw as a timeline's event
        (for timeline(first=...)): the view, when it was first seen, and the
        look before (or the input, if the first look saw it). The screen is
        watched while xdotool, which a busy machine is slow to end, still
        runs."""
        want = set(before) | {n}
        looked = [time.monotonic()]
        seen_view = [None]

        def shown():
            t0 = time.monotonic()
            v = self.look(mode)
            t = time.monotonic()
            if v[0] == "board" and v[1] >= want:
                seen_view[0] = v
                return t
            looked[0] = t0
            return None

        if by_key:
            keys = ["shift", str(n)]
            self.d.press(*keys, wait=False)
            try:
                seen = wait_until(f"Shift+{n} to mark cell {n}", shown)
            finally:
                self.d.release(*keys, wait=False)
        else:
            x, y = visible_centre(self.l.board(mode)[n - 1], self.W, self.H)
            self.d.click(x, y, button, wait=False)
            seen = wait_until(f"a mark in cell {n}", shown)
        self.placed = (seen, seen_view[0], None, looked[0])
        return seen


def check_identity(drv, icon):
    """The window's WM_CLASS is the application's id, and its _NET_WM_ICON
    is the picture in ICON (a path), pixel for pixel, or absent for None."""
    out = drv.d.run("xprop", "-id", drv.window, "-notype", "-f", "_NET_WM_ICON", "32c", "=$0+\n",
                    "WM_CLASS", "_NET_WM_ICON").stdout
    # "NAME = value", or "NAME:  not found."
    lines = {}
    for line in out.splitlines():
        name, value = line.split("=", 1) if "=" in line else (line.split(":", 1)[0], None)
        lines[name.strip()] = value
    wm_class = (lines.get("WM_CLASS") or "").strip()
    check(wm_class == f'"{APPLICATION_ID}", "{APPLICATION_ID}"', f"WM_CLASS is {wm_class!r}, not {APPLICATION_ID}")
    given = lines.get("_NET_WM_ICON")
    if icon is None:
        check(given is None, "the window has an icon, with its icon file unusable")
        return
    check(given is not None, "the window has no _NET_WM_ICON")
    values = [int(v) for v in given.split(",")]
    width, height, rows = read_png(icon)
    check(values[:2] == [width, height], f"the window's icon is {values[0]} x {values[1]}, not {width} x {height}")
    # Straight alpha, as ARGB in one cardinal a pixel.
    expected = [a << 24 | r << 16 | g << 8 | b for row in rows for r, g, b, a in row]
    wrong = sum(1 for got, want in zip(values[2:], expected) if got != want)
    check(len(values) == 2 + len(expected) and wrong == 0,
          f"the window's icon differs from {ICON_FILE} in {wrong} of {len(expected)} pixels")


# --- cases ------------------------------------------------------------------


def case_window_and_menu(drv):
    """Full-screen window with its caption; the menu and nothing else."""
    drv.start()
    got = drv.d.geometry(drv.window)
    check(got == (0, 0, drv.W, drv.H), f"window at {got}, expected (0, 0, {drv.W}, {drv.H})")
    state = drv.d.window_info(drv.window)["Map State"]
    check(state == "IsViewable", f"window not viewable: {state}")
    names = drv.d.run("xprop", "-id", drv.window, "WM_NAME", "_NET_WM_NAME").stdout
    for line in names.splitlines():
        check(line.split("=", 1)[-1].strip() == f'"{CAPTION}"', f"caption: {line}")
    check(names.count(CAPTION) == 2, f"caption not set in both names: {names}")
    check_identity(drv, os.path.join(drv.s.assets, ICON_FILE))
    # The menu must stay as it is while the loop redraws the close button.
    time.sleep(0.3)
    drv.wait_menu()
    # x11's plain window surface: the game's own thread and at most one of
    # SDL's, never a GL renderer's pool of them. (At depth 30, for which
    # SDL's plain surface has no format, SDL's own path is the only one.)
    threads = os.listdir(f"/proc/{drv.game.proc.pid}/task")
    print(f"threads: {len(threads)}")
    check(len(threads) <= 2 or drv.d.depth == 30, f"the game runs {len(threads)} threads on x11, not at most 2")
    # Clicks on the white between the buttons do nothing.
    drv.click((drv.l.play[0] - 40, drv.l.play[1], 20, 20))
    drv.click((drv.l.play[0] + 10, drv.l.play[1] - 9, 1, 1))
    # Images drawn wider than their buttons answer only inside the button.
    for _, drawn, button in drv.menu_buttons():
        if drawn[2] > button[2] + 4:
            drv.click((button[0] + button[2] + 2, button[1], drawn[2] - button[2] - 4, button[3]))
    time.sleep(0.3)
    drv.wait_menu()
    check(drv.game.running(), "a click between the buttons ended the game")
    drv.click(drv.l.close)
    status = drv.game.wait_exit()
    check(status == 0, f"the close button in the menu gave exit status {status}")


def case_modes(drv):
    """Each mode entered by a click (of its own mouse button) and by digit,
    its board where the layout puts it, and left by Escape and by the close
    button."""
    drv.start()
    buttons = {"3-Player": drv.l.play_three_mode, "Classic": drv.l.play, "Local PvP": drv.l.play_local_mode}
    for mode, digit in MODES.items():
        drv.click(buttons[mode], MODE_BUTTONS[mode])
        drv.wait_board(mode)
        check(not drv.marked_cells(mode), f"entering {mode} by its button placed a mark")
        drv.hold(["Escape"], lambda: drv.look(mode)[0] != "board", "Escape to leave the game")
        drv.wait_menu()
        drv.hold([digit], lambda: drv.look(mode) == ("board", frozenset()), f"digit {digit} to enter {mode}")
        drv.wait_board(mode)
        drv.click(drv.l.close)
        drv.wait_menu()
        check(drv.game.running(), f"leaving {mode} ended the game")
    drv.hold(["Escape"], lambda: not drv.game.running(), "Escape in the menu to end the game")
    status = drv.game.wait_exit()
    check(status == 0, f"Escape in the menu gave exit status {status}")


def case_held_escape(drv):
    """Escape held in a game past the keyboard's auto-repeat goes back to the
    menu once: the repeats are not presses, so the game goes on."""
    need_tools(("xset",), "x11-xserver-utils")
    drv.start()
    # The harness's Xvfb repeats no key; this case wants the usual repeat.
    r = drv.d.run("xset", "r", "rate", "250", "30")
    check(r.returncode == 0, f"xset r rate failed: {r.stderr.strip()}")
    drv.click(drv.l.play)
    drv.wait_board("Classic")
    drv.tap(["Escape"], seconds=1.0)
    time.sleep(0.3)
    check(drv.game.running(), "Escape held in Classic ended the game")
    drv.wait_menu()


def case_classic(drv):
    """A click and Shift+digit each place an "x"; the computer's "o" follows
    about 500 ms later in another cell."""
    mode = "Classic"
    drv.start()
    drv.hold(["2"], lambda: drv.look(mode) == ("board", frozenset()), "digit 2 to enter Classic")
    marks = drv.marked_cells(mode)
    for first, by_key in ((5, False), (None, True)):
        free = [n for n in range(1, 10) if n not in marks]
        n = first or free[-1]
        drv.place(mode, n, by_key, marks)
        events, _ = drv.timeline(mode, lambda v: v[0] == "board" and len(v[1]) == len(marks) + 2, first=drv.placed)
        check(events[0][1][1] == marks | {n}, f"the first change was {events[0][1]}, not an x in cell {n}")
        view = events[-1][1]
        reply = set(view[1]) - marks - {n}
        check(len(reply) == 1, f"the computer's reply changed cells {reply}")
        drv.check_event_stood("the computer's reply", 0.5, events[0])
        frame = drv.wait_board(mode, view[1])
        x = frame.ink_signature(drv.l.board(mode)[n - 1])
        o = frame.ink_signature(drv.l.board(mode)[min(reply) - 1])
        check(x != o, f"the computer's mark looks like the player's: {x}")
        if by_key:
            check(x == x_mark, f"Shift+{n} placed {x}, not the x a click placed {x_mark}")
            check(o == o_mark, f"the second reply is {o}, not the first one's {o_mark}")
        x_mark, o_mark = x, o
        marks = view[1]
    # A click on a taken cell brings no reply.
    drv.click_cell(mode, 5)
    time.sleep(0.9)
    check(drv.marked_cells(mode) == marks, "a click on a taken cell changed the board")


# X keycodes of the evdev keymap, which SDL reads as the keys' positions.
LEFT_SHIFT, RIGHT_SHIFT = 50, 62


def case_right_shift(drv):
    """Right Shift alone, held with a digit, places the mark as left Shift
    does; pressed through XTEST by its keycode, so that left Shift is not
    held with it."""
    mode = "Classic"
    drv.start()
    drv.click(drv.l.play)
    drv.wait_board(mode)
    held = drv.d.fake_key(RIGHT_SHIFT, True)
    try:
        check(RIGHT_SHIFT in held and LEFT_SHIFT not in held,
              f"the keys held are {sorted(held)}, not right Shift alone")
        drv.hold(["5"], lambda: 5 in drv.marked_cells(mode), "right Shift+5 to mark cell 5")
    finally:
        drv.d.fake_key(RIGHT_SHIFT, False)
    # A move like any other: the computer replies.
    wait_until("the computer's reply", lambda: len(drv.marked_cells(mode)) == 2)


def case_three_player(drv):
    """A click places an "x", then "o" and "a" follow 500 ms apart; Shift
    with a digit places nothing in this mode."""
    mode = "3-Player"
    drv.start()
    drv.click(drv.l.play_three_mode)
    drv.wait_board(mode)
    drv.tap(["shift", "6"])
    time.sleep(0.6)
    check(not drv.marked_cells(mode), "Shift+6 placed a mark in 3-Player")
    for first in (16, None):
        before = drv.marked_cells(mode)
        n = first or min(set(range(1, 17)) - before)
        drv.place(mode, n, False, before)
        events, _ = drv.timeline(mode, lambda v: v[0] == "board" and len(v[1]) == len(before) + 3, first=drv.placed)
        views = [e[1] for e in events]
        check([len(v[1]) for v in views] == [len(before) + 1, len(before) + 2, len(before) + 3],
              f"the board went through {views}")
        drv.check_event_stood("the move of 'o'", 0.5, events[0])
        drv.check_event_stood("the move of 'a'", 0.5, events[1])
        frame = drv.wait_board(mode, views[-1][1])
        cells = drv.l.board(mode)
        x = frame.ink_signature(cells[n - 1])
        o = frame.ink_signature(cells[min(views[1][1] - views[0][1]) - 1])
        a = frame.ink_signature(cells[min(views[2][1] - views[1][1]) - 1])
        check(len({x, o, a}) == 3, f"the three marks do not differ: {x}, {o}, {a}")


# Local PvP games: (cell, by Shift+digit) for each move, player 1 first.
PVP_GAMES = {
    "player 1 wins": [(1, False), (4, False), (2, False), (5, False), (3, False)],
    "player 2 wins": [(1, True), (4, True), (2, True), (5, True), (9, True), (6, True)],
    "stalemate": [(1, False), (2, True), (3, False), (5, True), (4, True), (6, False), (8, False), (7, True),
                  (9, True)],
}


def case_local_pvp(drv):
    """Games won by each player and one drawn, by clicks of every mouse
    button and by Shift+digit, with the end screens' timing taken from
    screenshots."""
    mode = "Local PvP"
    drv.start()
    drv.click(drv.l.play_local_mode, 2)
    drv.wait_board(mode)
    signature = {}
    messages = {}
    for outcome, moves in PVP_GAMES.items():
        marks = frozenset()
        for i, (n, by_key) in enumerate(moves):
            drv.place(mode, n, by_key, marks, button=i % 3 + 1)
            marks = marks | {n}
            if i + 1 < len(moves):
                drv.wait_board(mode, marks)
                player = i % 2 + 1
                sig = drv.mark_signature(mode, n, signature.get(player))
                signature.setdefault(player, sig)
                check(sig == signature[player], f"{outcome}: move {i + 1} by player {player} drew {sig}, "
                      f"not the {signature[player]} of that player's first mark")
        check(signature[1] != signature[2], "both players' marks look the same")
        events, copies = drv.timeline(mode, lambda v: v == ("board", frozenset()), first=drv.placed)
        views = [e[1] for e in events]
        if outcome == "player 2 wins":
            want = [("board", marks), ("close only",), ("message",), ("board", frozenset())]
            check(views == want, f"{outcome}: the screen went through {views}")
            drv.check_event_stood(f"{outcome}: the finished board", 1.0, events[0])
            drv.check_event_stood(f"{outcome}: the white screen", 1.0, events[1])
            close_only = copies.get(("close only",))
            check(close_only is not None, "the white screen with the close button was never seen settled")
            check(not picture_mismatches(close_only, [(drv.close_drawn(), ANY)]),
                  "the white screen shows more than the close button")
        else:
            want = [("board", marks), ("message",), ("board", frozenset())]
            check(views == want, f"{outcome}: the screen went through {views}")
            drv.check_event_stood(f"{outcome}: the finished board", 1.0, events[0])
        drv.check_event_stood(f"{outcome}: the message", 1.5, events[-2])
        message = copies.get(("message",))
        check(message is not None, f"{outcome}: the message was never seen settled")
        box = message.ink_box()
        check(not message.has_ink(drv.l.close), f"{outcome}: the close button shows with the message")
        mid_x, mid_y = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
        check(abs(mid_x - (drv.W - 1) / 2) <= 1.5 and abs(mid_y - (drv.H - 1) / 2) <= 1.5,
              f"{outcome}: the message's ink {box} is not centred on the screen")
        check(box[3] - box[1] < drv.l.font_size, f"{outcome}: the message is not one line: {box}")
        messages[outcome] = message.rgb()
        drv.wait_board(mode)
        # Player 1 starts the next game whoever won.
    check(len(set(messages.values())) == 3, "two different outcomes showed the same message")
    # After the games player 1 still moves first.
    drv.place(mode, 5, False, frozenset())
    check(drv.mark_signature(mode, 5, signature[1]) == signature[1], "player 1 did not start the game after the stalemate")


def case_sigterm(drv):
    """SIGTERM, in the menu or in a game, ends the game with status 0."""
    drv.start()
    drv.click(drv.l.play)
    drv.wait_board("Classic")
    drv.game.proc.send_signal(signal.SIGTERM)
    status = drv.game.wait_exit()
    check(status == 0, f"SIGTERM gave exit status {status}")


def case_palette(drv):
    """A screen of 8 bits a pixel (a palette) is one nothing can draw on:
    status 1 and one line that names its depth."""
    game = drv.s.start_game()
    status = game.wait_exit()
    err = game.stderr()
    check(status == 1, f"exit status {status} on a palette screen")
    check(err == f"oxtavel: the display has {drv.d.depth} bits a pixel, which the game cannot draw on: it needs a "
          "depth of 15, 16, 24, 30 or 32\n", f"stderr was {err!r}")


CASES = {
    "window_and_menu": case_window_and_menu,
    "modes": case_modes,
    "classic": case_classic,
    "three_player": case_three_player,
    "right_shift": case_right_shift,
    "local_pvp": case_local_pvp,
    "sigterm": case_sigterm,
    "held_escape": case_held_escape,
    "palette": case_palette,
}


def data_file_case(how, name):
    """A data file missing, damaged or oversized: status 1 (never a signal) and one line on stderr."""

    def run(binary, assets):
        s = Session(binary, assets, 1024, 768, leave_out=[name] if how == "missing" else [],
                    damage=[name] if how == "damaged" else [])
        try:
            if how == "oversized":
                # The good file, then a hole up to 200 MB: cheap to make, and its size alone must refuse it.
                path = os.path.join(s.datadir, name)
                os.remove(path)
                shutil.copyfile(os.path.join(assets, name), path)
                os.truncate(path, 200_000_000)
            game = s.start_game()
            status = game.wait_exit()
            err = game.stderr()
            check(status == 1, f"{how} {name}: exit status {status}")
            lines = err.splitlines()
            # The line names the folder the game looked in, as the game sees it.
            folder = os.path.realpath(s.datadir)
            check(len(lines) == 1 and lines[0].startswith(f'oxtavel: cannot use data file "{name}" in {folder}: '),
                  f"{how} {name}: stderr was {err!r}")
        finally:
            s.close()

    return run


def icon_case(how):
    """The icon file missing or damaged: the game plays as ever, its window
    without an icon of its own, and ends with status 0."""

    def run(binary, assets):
        s = Session(binary, assets, 1024, 768, leave_out=[ICON_FILE] if how == "missing" else [],
                    damage=[ICON_FILE] if how == "damaged" else [])
        drv = Driver(s)
        try:
            drv.start()
            check_identity(drv, None)
            drv.click(drv.l.close)
            status = drv.game.wait_exit()
            check(status == 0, f"icon {how}: exit status {status}")
            check(drv.game.stderr() == "", f"icon {how}: stderr was {drv.game.stderr()!r}")
        finally:
            s.close()

    return run


def main(argv):
    binary, assets, case = argv[1:4]
    need_tools()
    if case.startswith(("missing:", "damaged:", "oversized:")):
        how, name = case.split(":", 1)
        check(os.path.isfile(os.path.join(assets, name)), f"no data file {name}")
        data_file_case(how, name)(binary, assets)
        return
    if case.startswith("icon:"):
        icon_case(case.split(":", 1)[1])(binary, assets)
        return
    # WIDTHxHEIGHT, or WIDTHxHEIGHTxDEPTH for a screen of another depth than 24.
    width, height, *depth = map(int, argv[4].split("x"))
    s = Session(binary, assets, width, height, depth=depth[0] if depth else 24)
    drv = Driver(s)
    run_case(s, lambda: CASES[case](drv), lambda: s.display.frame() if s.display.map else drv.last_frame,
             f"e2e-failure-{case}-{width}x{height}.png")


def run_case(session, case, screen, name):
    """Runs CASE, then closes SESSION. A failing case keeps the screen as it
    was (SCREEN gives it) in NAME in the working folder, to see what went
    wrong."""
    try:
        case()
    except BaseException:
        out = os.path.join(os.getcwd(), name)
        try:
            screen().save_png(out)
            print(f"screen at the failure: {out}", file=sys.stderr)
        except Exception:
            pass
        raise
    finally:
        session.close()


if __name__ == "__main__":
    run_main(main)
