# SPDX-License-Identifier: GPL-3.0-or-later
"""The real oxtavel's last line: a crash inside a library still ends with a
line of the game's own (and by the signal itself), a stderr that takes
nothing does not hold the exit, and a folder's odd name gives one line of
UTF-8.

Usage: last_line_test.py BINARY ASSETS CRASH_SHIM CASE
CTest runs each case as a test of its own (label e2e).
"""

import os
import pty
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Display, check, need_tools, run_main  # noqa: E402

FONT = "Oxtavel.Font.otf"
# Far above the half second the line may wait: only a hang passes it.
HANG = 20


def data_folder(assets, path, leave_out=()):
    os.mkdir(path)
    for name in sorted(os.listdir(assets)):
        if name not in leave_out:
            os.symlink(os.path.join(assets, name), os.path.join(path, name))
    return path


def run_game(binary, display, cwd, stderr, env=(), preexec_fn=None):
    """Runs the game to its end; returns its status and the seconds it took."""
    started = time.monotonic()
    proc = subprocess.Popen([binary], cwd=cwd, env=dict(display.env, **dict(env)), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=stderr, preexec_fn=preexec_fn)
    try:
        status = proc.wait(HANG)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        raise AssertionError(f"the game did not end within {HANG} s")
    return status, time.monotonic() - started


def one_line(raw):
    """The bytes as the one UTF-8 line they must be."""
    check(raw.endswith(b"\n") and raw.count(b"\n") == 1, f"not one line: {raw!r}")
    try:
        return raw[:-1].decode("utf-8")
    except UnicodeDecodeError:
        raise AssertionError(f"not UTF-8: {raw!r}")


def case_crash_in_present(binary, assets, shim, work, display):
    """A library that crashes inside a present: one line naming the signal,
    and the process ends by that signal, as a debugger or core dump needs."""
    data = data_folder(assets, os.path.join(work, "data"))
    for name, number, words in (("SIGSEGV", signal.SIGSEGV, "an invalid memory access"),
                                ("SIGABRT", signal.SIGABRT, "aborted"),
                                ("7", signal.SIGBUS, "a bus error")):
        err_path = os.path.join(work, f"{name}.stderr")
        with open(err_path, "wb") as err:
            status, _ = run_game(binary, display, data, err,
                                 env={"LD_PRELOAD": shim, "CRASH_SHIM_SIGNAL": name})
        said = one_line(open(err_path, "rb").read())
        print(f"{name}: status {status}, said {said!r}")
        check(status == -number, f"{name}: the game ended with status {status}, not by the signal")
        check(said == f"oxtavel: crashed with {signal.Signals(number).name} ({words})", f"{name}: it said {said!r}")
    # With stderr a full pipe that nobody reads, the line cannot be written:
    # the crash still ends the game by its signal, and soon.
    reader, writer = full_pipe()
    try:
        status, took = run_game(binary, display, data, writer,
                                env={"LD_PRELOAD": shim, "CRASH_SHIM_SIGNAL": "SIGSEGV"})
    finally:
        os.close(writer)
        os.close(reader)
    print(f"SIGSEGV on a full pipe: status {status} after {took:.2f} s")
    check(status == -signal.SIGSEGV, f"on a full pipe the game ended with status {status}, not by SIGSEGV")


def full_pipe():
    """A pipe that holds all it can take: (reader, writer)."""
    reader, writer = os.pipe()
    os.set_blocking(writer, False)
    try:
        while True:
            os.write(writer, b"x" * 4096)
    except BlockingIOError:
        pass
    os.set_blocking(writer, True)
    return reader, writer


def missing_font_line(folder):
    return f'oxtavel: cannot use data file "{FONT}" in {folder}: No such file or directory'


def stopped_terminal():
    """A terminal whose output Ctrl-S stopped: (master, terminal)."""
    master, terminal = pty.openpty()
    termios.tcflow(terminal, termios.TCOOFF)
    return master, terminal


def stderr_taking_nothing(what, make):
    """A case: stderr one that takes nothing (a full pipe a launcher reads
    only once the game has ended, a stopped terminal) and the font missing:
    its line cannot be written, and the game still ends with status 1."""
    def case(binary, assets, shim, work, display):
        data = data_folder(assets, os.path.join(work, "data"), leave_out=(FONT,))
        ends = make()
        try:
            status, took = run_game(binary, display, data, ends[1])
        finally:
            for fd in ends:
                os.close(fd)
        print(f"{what}: status {status} after {took:.2f} s")
        check(status == 1, f"{what}: status {status}, not 1")
    return case


def case_odd_folder(binary, assets, shim, work, display):
    """A folder named with a newline, a tab and bytes that are not UTF-8:
    exactly one line of UTF-8, the name escaped."""
    folder = os.path.join(os.fsencode(work), b"two\nlines\tand \xff\xfe bytes")
    data_folder(os.fsencode(assets), folder, leave_out=(os.fsencode(FONT),))
    err_path = os.path.join(work, "game.stderr")
    with open(err_path, "wb") as err:
        status, _ = run_game(binary, display, folder, err)
    said = one_line(open(err_path, "rb").read())
    print(f"odd folder: status {status}, said {said!r}")
    check(status == 1, f"status {status}, not 1")
    check(said == missing_font_line(f"{work}/two\\nlines\\tand \\xFF\\xFE bytes"), f"it said {said!r}")


def case_deleted_folder(binary, assets, shim, work, display):
    """The working folder deleted before the game reads the font: the line
    still names it."""
    folder = os.path.join(work, "gone")
    os.mkdir(folder)

    def in_a_deleted_folder():
        os.chdir(folder)
        os.rmdir(folder)

    err_path = os.path.join(work, "game.stderr")
    with open(err_path, "wb") as err:
        status, _ = run_game(binary, display, work, err, preexec_fn=in_a_deleted_folder)
    said = one_line(open(err_path, "rb").read())
    print(f"deleted folder: status {status}, said {said!r}")
    check(status == 1, f"status {status}, not 1")
    check(said == missing_font_line(f"{folder} (deleted)"), f"it said {said!r}")


CASES = {
    "crash_in_present": case_crash_in_present,
    "full_pipe": stderr_taking_nothing("a full pipe", full_pipe),
    "stopped_terminal": stderr_taking_nothing("a stopped terminal", stopped_terminal),
    "odd_folder": case_odd_folder,
    "deleted_folder": case_deleted_folder,
}


def main(argv):
    binary, assets, shim, case = argv[1:5]
    assets, shim = os.path.abspath(assets), os.path.abspath(shim)
    need_tools()
    # Without it, the game the crash case starts runs on until the timeout.
    check(os.path.exists(shim), f"the shim {shim} was not built")
    work = tempfile.mkdtemp(prefix="oxtavel-last-line-")
    display = None
    try:
        display = Display(640, 480, work)
        CASES[case](binary, assets, shim, work, display)
    finally:
        if display is not None:
            display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    run_main(main)
