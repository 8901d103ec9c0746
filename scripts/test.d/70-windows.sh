# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows zip and runs it and the unit tests under Wine (label windows).
# scripts/windows cross-builds the zip and the unit tests (the libraries
# once, into its cache); the CTest label windows then runs the unit tests
# and the zip's oxtavel.exe end to end on Xvfb with openbox. Every Wine
# prefix is the tests' own, in build-windows/wine/, removed when they end.
need_packages wine wine64 xvfb xdotool x11-utils openbox python3 python3-pil
started=$SECONDS
"$OXTAVEL_ROOT/scripts/windows" --tests
echo "70-windows: the zip and the tests took $((SECONDS - started)) s"
run_ctest "$OXTAVEL_ROOT/build-windows" -L windows
