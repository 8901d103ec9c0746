# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the end-to-end tests drive: X, Wayland, openbox.
# What the end-to-end tests (CTest label e2e, run by the next stage) need:
# an X server of their own, real input from outside, window queries, and
# Debian's Python to drive it all; for the other desktops, a Wayland
# compositor (with Mesa's EGL and software renderer, which SDL's Wayland
# window surface draws through), a window manager, xrandr, and a nested
# X server whose screen can be resized (Xephyr).
need_packages xvfb xdotool x11-utils python3 weston libegl-mesa0 libgl1-mesa-dri openbox x11-xserver-utils xserver-xephyr
