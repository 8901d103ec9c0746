# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows build's zip, end to end: its oxtavel.exe, unpacked as a
player unpacks it, under Wine on an Xvfb of its own with openbox.

Usage: e2e_windows_test.py WINE_RUN WINE_DIR ZIP CASE [WIDTHxHEIGHT]
       WINE_RUN WINE_DIR --in e2e_windows_test.py WINE_RUN WINE_DIR ZIP installer WIDTHxHEIGHT SETUP VERSION
CTest runs each case as a test of its own (label windows). Each run of the
game gets a Wine prefix of its own from WINE_RUN, which ends every Wine
process of the run and removes the prefix when the game ends; the
installer's case runs whole in one such prefix, its installs, game and
uninstall. The Xvfb and openbox are ended here by their PIDs.
"""

import os
import filecmp
import re
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import e2e_test  # noqa: E402
from PIL import Image  # noqa: E402
from desktops_test import start_openbox  # noqa: E402
from harness import (CAPTION, Display, Layout, Session, check, end_process, find_stable_window,  # noqa: E402
                     need_tools, run_main, wait_until)
from e2e_test import run_case  # noqa: E402

# The title of the game's message box, which is not the window's caption.
BOX_TITLE = "Oxtavel"


class WineGame:
    """oxtavel.exe run by wine-run in the folder given, as a double-click
    runs it: its window is found by its caption, as Wine's own processes
    stand between the PID started here and the window."""

    def __init__(self, wine_run, wine_dir, exe, cwd, display, workdir, wine_debug=None):
        self.display = display
        self.err_path = os.path.join(workdir, "game.stderr")
        # Nothing reaches into the static exe to note its present times:
        # the wall clock judges its pauses.
        env = dict(display.env)
        if wine_debug:
            env["OXTAVEL_WINEDEBUG"] = wine_debug
        self.launched = time.monotonic()
        with open(self.err_path, "w") as err:
            self.proc = subprocess.Popen([wine_run, wine_dir, exe], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=err)
        self.window = None

    def stderr(self):
        return open(self.err_path, errors="replace").read()

    def running(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=30):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise e2e_test.Failure(f"the game did not end within {timeout} s")

    def find_named(self, name, what, timeout=60):
        """The one visible window of that exact name, once it has stood for
        a moment. Wine's start in a fresh prefix takes seconds."""
        return find_stable_window(self, what, ("--name", f"^{re.escape(name)}$"), timeout)

    def find_window(self):
        self.window = self.find_named(CAPTION, "the game's window")
        return self.window

    def stop(self):
        return end_process(self.proc)


class WineSession(Session):
    """An Xvfb with openbox, and the zip unpacked in a private folder: the
    harness's session but for its folder of data files, and with openbox."""

    def __init__(self, wine_run, wine_dir, zip_path, width, height):
        self.wine_run, self.wine_dir = wine_run, wine_dir
        self.workdir = tempfile.mkdtemp(prefix="oxtavel-windows-e2e-")
        self.display = self.game = self.wm = None
        try:
            with zipfile.ZipFile(zip_path) as z:
                z.extractall(self.workdir)
            self.folder = os.path.join(self.workdir, "Oxtavel")
            self.exe = os.path.join(self.folder, "oxtavel.exe")
            check(os.path.isfile(self.exe), f"no Oxtavel/oxtavel.exe in {zip_path}")
            # The images the test compares the screen with: the zip's own.
            self.assets = self.folder
            self.layout = Layout(width, height)
            # Wine gives the window a pointer of its own, which Xvfb draws
            # into the framebuffer the test reads: a mark where there is none.
            self.display = Display(width, height, self.workdir, options=["-nocursor"])
            self.wm = start_openbox(self)
        except BaseException:
            self.close()
            raise

    def start_game(self, cwd=None, wine_debug=None):
        self.game = WineGame(self.wine_run, self.wine_dir, self.exe, cwd or self.folder, self.display, self.workdir,
                             wine_debug)
        return self.game

    def close(self):
        try:
            if self.wm is not None:
                self.wm.close()
        finally:
            super().close()


class Driver(e2e_test.Driver):
    def start(self, cwd=None):
        self.game = self.s.start_game(cwd)
        self.window = self.game.find_window()
        self.wait_menu()
        self.menu_seen = time.monotonic()


def case_play(drv):
    """Full screen with the caption and the menu where the layout puts it;
    each mode entered by a click and left by Escape; in Classic, Shift+5
    and the computer's reply about 500 ms later; a Local PvP game won, its
    winning mark shown through the second's pause, then the message alone,
    then the empty board; Escape to the menu, and Escape to end, status 0."""
    drv.start()
    d, l = drv.d, drv.l
    got = d.geometry(drv.window)
    check(got == (0, 0, drv.W, drv.H), f"window at {got}, expected (0, 0, {drv.W}, {drv.H})")
    names = d.run("xprop", "-id", drv.window, "WM_NAME", "_NET_WM_NAME").stdout
    check(names.count(f'"{CAPTION}"') == 2, f"caption not set in both names: {names}")

    buttons = {"3-Player": l.play_three_mode, "Classic": l.play, "Local PvP": l.play_local_mode}
    for mode, button in buttons.items():
        drv.click(button)
        drv.wait_board(mode)
        check(not drv.marked_cells(mode), f"entering {mode} by its button placed a mark")
        drv.hold(["Escape"], lambda: drv.look(mode)[0] != "board", "Escape to leave the game")
        drv.wait_menu()

    mode = "Classic"
    drv.click(buttons[mode])
    drv.wait_board(mode)
    drv.place(mode, 5, True, frozenset())
    events, _ = drv.timeline(mode, lambda v: v[0] == "board" and len(v[1]) == 2, first=drv.placed)
    check(events[0][1] == ("board", frozenset({5})), f"the first change was {events[0][1]}, not an x in cell 5")
    drv.check_event_stood("the computer's reply", 0.5, events[0])
    drv.hold(["Escape"], lambda: drv.look(mode)[0] != "board", "Escape to leave the game")
    drv.wait_menu()

    mode = "Local PvP"
    drv.click(buttons[mode])
    drv.wait_board(mode)
    marks = frozenset()
    moves = [1, 4, 2, 5, 3]
    for i, n in enumerate(moves):
        drv.place(mode, n, False, marks)
        marks |= {n}
        if i + 1 < len(moves):
            drv.wait_board(mode, marks)
    events, _ = drv.timeline(mode, lambda v: v == ("board", frozenset()), first=drv.placed)
    views = [e[1] for e in events]
    want = [("board", marks), ("message",), ("board", frozenset())]
    check(views == want, f"the screen went through {views}, not {want}")
    drv.check_event_stood("the finished board", 1.0, events[0])
    drv.check_event_stood("the message", 1.5, events[1])
    drv.wait_board(mode)

    drv.hold(["Escape"], lambda: drv.look(mode)[0] != "board", "Escape to leave the game")
    drv.wait_menu()
    drv.hold(["Escape"], lambda: not drv.game.running(), "Escape in the menu to end the game", timeout=20)
    status = drv.game.wait_exit()
    check(status == 0, f"Escape in the menu gave exit status {status}")


def case_elsewhere(drv):
    """Started in a folder without the data files, as a shortcut may start
    it: the game finds them beside the .exe and shows its menu."""
    elsewhere = os.path.join(drv.s.workdir, "elsewhere")
    os.mkdir(elsewhere)
    drv.start(cwd=elsewhere)
    drv.hold(["Escape"], lambda: not drv.game.running(), "Escape in the menu to end the game", timeout=20)
    status = drv.game.wait_exit()
    check(status == 0, f"Escape in the menu gave exit status {status}")


def wine_string(text):
    """A string as Wine's debug output writes it: L"..." with \\ escapes."""
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


def case_missing_font(drv):
    """Without the font: its one line on stderr and in a message box, the
    program waiting on the box, then status 1 once it is closed. Wine's
    trace of the windows made tells what text the box was given."""
    s = drv.s
    os.remove(os.path.join(s.folder, "Oxtavel.Font.otf"))
    game = s.start_game(wine_debug="-all,trace+win")
    game.find_named(BOX_TITLE, "the message box")
    err = game.stderr()
    lines = [line for line in err.splitlines() if line.startswith("oxtavel:")]
    check(len(lines) == 1 and lines[0].startswith('oxtavel: cannot use data file "Oxtavel.Font.otf" in '),
          f"stderr was {err!r}")
    texts = [wine_string(m.group(1)) for m in re.finditer(r'WIN_CreateWindowEx L"((?:[^"\\]|\\.)*)" L"Static"', err)]
    check(texts == [lines[0]], f"the message box shows {texts}, not {lines[0]!r}")
    check(game.running(), "the game ended before its message box was closed")

    def closed():
        # Wine may make the box's X window anew as it lays the box out:
        # Return goes to the one there now.
        for window in s.display.run("xdotool", "search", "--onlyvisible", "--name", f"^{BOX_TITLE}$").stdout.split():
            s.display.run("xdotool", "key", "--window", window, "Return")
        return not game.running()

    wait_until("Return to close the message box", closed, timeout=30, interval=0.5)
    status = game.wait_exit()
    check(status == 1, f"a missing font gave exit status {status}")


# Where the installer puts the game, its shortcut and its entry, in the
# prefix and as Windows names them.
INSTALLED = ("drive_c/Program Files/Oxtavel", r"C:\Program Files\Oxtavel")
SHORTCUT = ("drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Oxtavel.lnk",
            r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Oxtavel.lnk")
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PUBLISHER = "The Oxtavel developers"
# What the Linux build shows at 1920 x 1080 (tools/screenshots.py).
LINUX_MENU = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "menu.png")


def wine(s, *args, timeout=120, wait=False):
    """A Windows program run under Wine in this test's prefix, and then,
    when told to, every Wine process of the prefix waited for (the
    uninstaller goes on in a copy of itself); its output and status."""
    try:
        r = subprocess.run(["wine", *args], env=s.display.env, stdin=subprocess.DEVNULL, capture_output=True,
                           text=True, errors="replace", timeout=timeout)
    except subprocess.TimeoutExpired:
        raise e2e_test.Failure(f"wine {' '.join(args)} did not end within {timeout} s")
    if wait:
        wait_for_wine(s, timeout)
    return r


def wait_for_wine(s, timeout=60):
    """Every Wine process of the prefix ended (a game left running would
    keep this waiting)."""
    try:
        subprocess.run(["wineserver", "-w"], env=s.display.env, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise e2e_test.Failure(f"Wine's processes did not end within {timeout} s")


def uninstall_entries(s):
    """The list of installed programs as the registry holds it:
    {key: {value's name: (type, value)}}."""
    r = wine(s, "reg", "query", UNINSTALL, "/s")
    check(r.returncode == 0, f"reg query {UNINSTALL} gave status {r.returncode}: {r.stdout}{r.stderr}")
    entries, key = {}, None
    for line in r.stdout.splitlines():
        if line.startswith("HKEY_"):
            key = entries.setdefault(line.rsplit("\\", 1)[-1], {})
        elif m := re.match(r"^    (.+?)    (REG_\w+)    (.*)$", line):
            key[m.group(1)] = (m.group(2), m.group(3))
    return entries


def our_entry(entries):
    """The one entry named Oxtavel, or None; more than one fails."""
    ours = {key: values for key, values in entries.items() if values.get("DisplayName") == ("REG_SZ", "Oxtavel")}
    check(len(ours) <= 1, f"{len(ours)} entries named Oxtavel among the installed programs: {', '.join(ours)}")
    return next(iter(ours.values()), None)


def prefix_files(prefix):
    """Every file and folder of the prefix's drive C:, but the users' Temp
    folders, where the uninstaller leaves its copy for Windows to remove."""
    out = set()
    for top, dirs, files in os.walk(os.path.join(prefix, "drive_c")):
        dirs[:] = [d for d in dirs if d != "Temp"]
        out.update(os.path.relpath(os.path.join(top, name), prefix) for name in dirs + files)
    return out


class ShortcutGame:
    """The installed game, started from its shortcut by Wine's start, which
    returns at once: the game is known by its window's _NET_WM_PID, and
    ended, when it must be, with every Wine process of the prefix."""

    def __init__(self, s):
        self.display, self.env = s.display, s.display.env
        self.err_path = os.path.join(s.workdir, "game.stderr")
        self.pid = self.window = None
        # What find_stable_window asks of a game's process.
        self.proc = self
        with open(self.err_path, "w") as err:
            r = subprocess.run(["wine", "start", SHORTCUT[1]], env=self.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=err, timeout=60)
        check(r.returncode == 0, f"wine start gave status {r.returncode}: {self.stderr()}")

    def stderr(self):
        return open(self.err_path, errors="replace").read()

    def running(self):
        if self.pid is None:
            return True
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                return f.read().rsplit(")", 1)[1].split()[0] != "Z"
        except FileNotFoundError:
            return False

    def poll(self):
        return None if self.running() else "unknown (not a child of the test)"

    def find_window(self):
        self.window = find_stable_window(self, "the game's window", ("--name", f"^{re.escape(CAPTION)}$"), 60)
        found = re.search(r"= (\d+)", self.display.run("xprop", "-id", self.window, "_NET_WM_PID").stdout)
        check(found, f"the game's window {self.window} names no process")
        self.pid = int(found.group(1))
        command = open(f"/proc/{self.pid}/cmdline", "rb").read().replace(b"\0", b" ").decode(errors="replace")
        check("oxtavel.exe" in command.lower(), f"the window's process runs {command!r}, not oxtavel.exe")
        return self.window

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL, timeout=60)


def install(drv, setup, version):
    """Installs silently and checks what the installer wrote: the zip's
    files and the uninstaller in Program Files, the shortcut, and the one
    entry of the installed programs."""
    s = drv.s
    prefix = os.environ["WINEPREFIX"]
    r = wine(s, setup, "/S")
    check(r.returncode == 0, f"{setup} /S gave status {r.returncode}: {r.stdout}{r.stderr}")
    folder = os.path.join(prefix, INSTALLED[0])
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    want = sorted(os.listdir(s.folder) + ["Uninstall.exe"])
    check(names == want, f"installed {names}, not {want}")
    for name in os.listdir(s.folder):
        check(filecmp.cmp(os.path.join(s.folder, name), os.path.join(folder, name), shallow=False),
              f"the installed {name} is not the zip's")
    check(os.path.isfile(os.path.join(prefix, SHORTCUT[0])), f"no shortcut {SHORTCUT[1]}")

    entry = our_entry(uninstall_entries(s))
    check(entry is not None, f"no entry named Oxtavel in {UNINSTALL}")
    uninstaller = INSTALLED[1] + r"\Uninstall.exe"
    want = {"DisplayName": ("REG_SZ", "Oxtavel"), "DisplayVersion": ("REG_SZ", version),
            "Publisher": ("REG_SZ", PUBLISHER), "DisplayIcon": ("REG_SZ", INSTALLED[1] + r"\oxtavel.exe"),
            "UninstallString": ("REG_SZ", f'"{uninstaller}"'),
            "QuietUninstallString": ("REG_SZ", f'"{uninstaller}" /S'), "NoModify": ("REG_DWORD", "0x1"),
            "NoRepair": ("REG_DWORD", "0x1")}
    for name, value in want.items():
        check(entry.get(name) == value, f"the entry's {name} is {entry.get(name)}, not {value}")
    # In KiB: what the folder holds.
    size = sum(os.path.getsize(os.path.join(folder, name)) for name in names) / 1024
    kind, value = entry.get("EstimatedSize", (None, "0"))
    check(kind == "REG_DWORD" and abs(int(value, 16) - size) < 1,
          f"the entry's EstimatedSize is {kind} {value}, not about {size:.0f} KiB")
    return entry


def case_installer(drv, setup, version):
    """The installer run silently in a fresh prefix: the game installed,
    started from its Start-menu shortcut, showing the Linux build's menu
    pixel for pixel; while it runs, an uninstall and an install refused;
    the game ended by Escape; installed again over itself, one entry
    still; then the entry's quiet uninstall, after which nothing of it is
    left: no file, no shortcut, no entry, drive C: as it was."""
    s = drv.s
    check("WINEPREFIX" in os.environ, "the installer's case runs under wine-run DIR --in")
    prefix = os.environ["WINEPREFIX"]
    before = prefix_files(prefix)
    entries_before = uninstall_entries(s)
    entry = install(drv, setup, version)

    drv.game = s.game = ShortcutGame(s)
    drv.window = drv.game.find_window()
    drv.wait_menu()
    if (drv.W, drv.H) == (1920, 1080):
        with Image.open(LINUX_MENU) as linux:
            want = linux.convert("RGB").tobytes()

        differ = []

        def same():
            drv.last_frame = s.display.frame()
            got = drv.last_frame.rgb()
            differ[:] = [sum(got[i:i + 3] != want[i:i + 3] for i in range(0, len(want), 3))] if got != want else []
            return not differ

        try:
            wait_until("the Linux build's menu", same, timeout=5, interval=0.2)
        except e2e_test.Failure:
            raise e2e_test.Failure(f"the menu differs from the Linux build's (docs/menu.png) in {differ[0]} pixels")

    # While the game runs, neither an uninstall nor an install may change
    # a thing: each stops with status 2. The uninstaller runs in place
    # (_?=), so that its status is its own and waiting on it does not
    # wait on the game. It reads that folder to the command line's end,
    # unquoted: Wine quotes an argument with a space, and joins two with one.
    files = prefix_files(prefix)
    in_place = ("_?=" + INSTALLED[1]).split(" ")
    for what, args in (("uninstall", (INSTALLED[1] + r"\Uninstall.exe", "/S", *in_place)),
                       ("install", (setup, "/S"))):
        r = wine(s, *args)
        check(r.returncode == 2, f"an {what} while the game runs gave status {r.returncode}, not 2")
        check(prefix_files(prefix) == files, f"an {what} while the game runs changed the files")
    check(our_entry(uninstall_entries(s)) == entry, "the uninstall and install while the game runs changed the entry")
    check(drv.game.running(), "the game ended during the refused uninstall and install")

    drv.hold(["Escape"], lambda: not drv.game.running(), "Escape in the menu to end the game", timeout=20)
    wait_for_wine(s)

    entry = install(drv, setup, version)
    m = re.fullmatch(r'"([^"]+)" (.*)', entry["QuietUninstallString"][1])
    r = wine(s, m.group(1), *m.group(2).split(), wait=True)
    check(r.returncode == 0, f"the quiet uninstall gave status {r.returncode}: {r.stdout}{r.stderr}")
    entries = uninstall_entries(s)
    check(our_entry(entries) is None, "the entry is still there after the uninstall")
    check(entries == entries_before, "the uninstall changed the other entries")
    after = prefix_files(prefix)
    check(after == before, f"left after the uninstall: {sorted(after - before)}; gone: {sorted(before - after)}")


CASES = {"play": case_play, "elsewhere": case_elsewhere, "missing_font": case_missing_font,
         "installer": case_installer}


def main(argv):
    wine_run, wine_dir, zip_path, case = argv[1:5]
    need_tools(("Xvfb", "xdotool", "xprop", "xwininfo", "openbox", "wine"), "xvfb xdotool x11-utils openbox wine")
    width, height = map(int, argv[5].split("x")) if len(argv) > 5 else (1280, 800)
    s = WineSession(wine_run, wine_dir, zip_path, width, height)
    drv = Driver(s)
    # The installer's case takes the installer and the version after the size.
    run_case(s, lambda: CASES[case](drv, *argv[6:]), s.display.frame,
             f"windows-e2e-failure-{case}-{width}x{height}.png")


if __name__ == "__main__":
    run_main(main)
