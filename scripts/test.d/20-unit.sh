# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every CTest test, the end-to-end ones too.
# Every test of the build, under CTest: the game on the fake platform, the
# real program on SDL's dummy driver, and end to end on servers of the
# tests' own (label e2e). A run that finds no test fails.
need_packages "${build_packages[@]}" "${test_packages[@]}"
# What the end-to-end tests drive, for this stage run on its own.
source "$OXTAVEL_ROOT/scripts/test.d/15-e2e-packages.sh"
cmake -S "$OXTAVEL_ROOT" -B "$OXTAVEL_BUILD" "${test_build_settings[@]}" >/dev/null
cmake --build "$OXTAVEL_BUILD" -j "$(nproc)"
run_ctest "$OXTAVEL_BUILD"
