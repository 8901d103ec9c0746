# SPDX-License-Identifier: GPL-3.0-or-later
# Builds for arm64 and armhf; runs their tests and game under qemu-user.
# For each of arm64 and armhf: installs its cross toolchain and -dev
# packages beside this machine's own, builds the game and its tests in
# build-cross-ARCH/ and runs them under qemu-user (the end-to-end label and
# the scripts' tests, which do not depend on the architecture, are stage
# 20's); then the game itself under qemu on Xvfb: its menu the very frame
# this machine's build draws, a click, Shift+digit, Escape, Escape and
# status 0. Fails when an install for them took away a package this
# machine had.
need_packages "${build_packages[@]}" googletest libgtest-dev libgmock-dev
source "$OXTAVEL_ROOT/scripts/test.d/15-e2e-packages.sh"
root="$OXTAVEL_ROOT"

native_before="$(native_packages)"
# native_kept: fails, naming them, if packages of this machine's are gone.
native_kept() {
  local gone
  gone="$(comm -23 <(printf '%s\n' "$native_before") <(native_packages) | tr '\n' ' ')"
  [ -z "$gone" ] || {
    echo "48-cross: the installs for ${cross_architectures[*]} removed packages of this machine's: $gone" >&2
    return 1
  }
}

for arch in "${cross_architectures[@]}"; do
  need_cross_test_packages "$arch"
done
native_kept

# The menu of this machine's own build is what the others must draw.
cmake -S "$root" -B "$OXTAVEL_BUILD" "${test_build_settings[@]}" >/dev/null
cmake --build "$OXTAVEL_BUILD" -j "$(nproc)" --target oxtavel

for arch in "${cross_architectures[@]}"; do
  build="$root/build-cross-$arch"
  echo "48-cross: $arch, under $(basename "$(cross_emulator "$arch")")"
  cmake -S "$root" -B "$build" --toolchain "$(cross_toolchain_file "$arch")" "${test_build_settings[@]}" >/dev/null
  cmake --build "$build" -j "$(nproc)"
  # A test that hangs under the emulator fails in minutes, not CTest's 25.
  run_ctest "$build" -LE e2e -E '^scripts\.' --timeout 300
  # A failing run leaves its screen in the build folder.
  (cd "$build" && /usr/bin/python3 "$root/tests/cross/foreign_game_test.py" "$root/assets" "$OXTAVEL_BUILD/oxtavel" \
    "$(cross_emulator "$arch")" "$build/oxtavel")
done
