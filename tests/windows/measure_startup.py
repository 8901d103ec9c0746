# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up to the first complete menu frame on the screen, for the zip's
oxtavel.exe under Wine and for the Linux build beside it, timed the same
way: from starting the process to the menu seen in Xvfb's framebuffer, on
one Xvfb with openbox per build. A measurement, not a test.

Usage: measure_startup.py WINE_RUN WINE_DIR ZIP LINUX_BINARY ASSETS [RUNS] [WIDTHxHEIGHT]
WINE_DIR must hold the template prefix (wine-run WINE_DIR --make).
Each Wine run has a prefix of its own, so each starts its own wineserver.
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import e2e_test  # noqa: E402
import e2e_windows_test as win  # noqa: E402
from desktops_test import start_openbox  # noqa: E402
from harness import Session  # noqa: E402


def time_to_menu(drv):
    started = time.monotonic()
    drv.game = drv.s.start_game()
    drv.wait_menu()
    took = time.monotonic() - started
    drv.hold(["Escape"], lambda: not drv.game.running(), "Escape in the menu to end the game", timeout=20)
    drv.game.wait_exit()
    return took


def measure_wine(wine_run, wine_dir, zip_path, runs, width, height):
    s = win.WineSession(wine_run, wine_dir, zip_path, width, height)
    try:
        drv = win.Driver(s)
        return [time_to_menu(drv) for _ in range(runs)]
    finally:
        s.close()


def measure_linux(binary, assets, runs, width, height):
    s = Session(binary, assets, width, height)
    wm = None
    try:
        wm = start_openbox(s)
        drv = e2e_test.Driver(s)
        return [time_to_menu(drv) for _ in range(runs)]
    finally:
        if wm is not None:
            wm.close()
        s.close()


def main(argv):
    wine_run, wine_dir, zip_path, binary, assets = argv[1:6]
    runs = int(argv[6]) if len(argv) > 6 else 10
    width, height = map(int, argv[7].split("x")) if len(argv) > 7 else (1920, 1080)
    for name, measure in (("Windows build under Wine", lambda: measure_wine(wine_run, wine_dir, zip_path, runs, width,
                                                                           height)),
                          ("Linux build", lambda: measure_linux(os.path.abspath(binary), os.path.abspath(assets), runs, width, height))):
        times = measure()
        ms = sorted(round(t * 1000) for t in times)
        print(f"{name}: median {statistics.median(ms):.0f} ms over {runs} starts at {width}x{height} "
              f"(from {ms[0]} to {ms[-1]} ms)")


if __name__ == "__main__":
    main(sys.argv)
