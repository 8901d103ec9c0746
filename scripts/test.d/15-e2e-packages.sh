# SPDX-License-Identifier: GPL-3.0-or-later
# What the end-to-end tests (CTest label e2e, run by the next stage) need:
# an X server of their own, real input from outside, window queries, and
# Debian's Python to drive it all.
need_packages xvfb xdotool x11-utils python3
