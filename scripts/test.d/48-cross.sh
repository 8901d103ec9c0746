# SPDX-License-Identifier: GPL-3.0-or-later
# Builds for arm64 and armhf; runs their tests and game under qemu-user.
# For each of arm64 and armhf: installs its cross toolchain and -dev
# packages beside this machine's own, builds the game and its tests in
# build-cross-ARCH/ and runs them under qemu-user (the end-to-end label and
# the scripts' tests, which do not depend on the architecture, are stage
# 20's); then the game itself under qemu on Xvfb: its menu the very frame
# this machine's build draws, a click, Shift+digit, Escape, Escape and
# status 0. Then its Debian package by the README's command (scripts/package
# ARCH): built without a warning, for ARCH, hardened, lintian-clean (stage 45
# builds it twice, for the same bytes). Fails when an install for them took
# away a package this machine had.
need_packages "${build_packages[@]}" googletest libgtest-dev libgmock-dev debhelper dpkg-dev lintian devscripts \
  binutils
source "$OXTAVEL_ROOT/scripts/test.d/15-e2e-packages.sh"
root="$OXTAVEL_ROOT"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "48-cross: $*" >&2
  exit 1
}

native_before="$(native_packages)"
# versions: this machine's packages, NAME:ARCH VERSION a line.
versions() {
  dpkg-query -W -f='${Package} ${Architecture} ${Version}\n' |
    awk -v native="$(dpkg --print-architecture)" '$2 == native || $2 == "all" { print $1 ":" $2, $3 }' | sort
}
versions_before="$(versions)"
# native_kept: fails, naming them, if packages of this machine's are gone.
# A library that is Multi-Arch: same must be the version of its foreign
# twin, so installing that may upgrade this machine's: said, not failed.
native_kept() {
  local gone upgraded
  gone="$(comm -23 <(printf '%s\n' "$native_before") <(native_packages) | tr '\n' ' ')"
  [ -z "$gone" ] || fail "the installs for ${cross_architectures[*]} removed packages of this machine's: $gone"
  upgraded="$(join <(printf '%s\n' "$versions_before") <(versions) | awk '$2 != $3 { print $1 }' | paste -sd ' ')"
  [ -z "$upgraded" ] ||
    echo "48-cross: upgraded meanwhile (a Multi-Arch: same library takes its foreign twin's version): $upgraded"
}

# check_foreign_package ARCH: the package scripts/package built for ARCH.
check_foreign_package() {
  local arch="$1" version out deb dbgsym program build_id debug_file
  version="$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)"
  out="$root/build-package-$arch"
  deb="$out/oxtavel_${version}_$arch.deb"
  dbgsym="$out/oxtavel-dbgsym_${version}_$arch.deb"
  # Debian 13's libc6 diverts the foreign loader for the merged /usr, and
  # dpkg-shlibdeps warns of any diversion it meets: the libc6 dependency
  # it then writes is right all the same (checked below by lintian).
  if grep -E '(^|[ :])warning: ' "$out/build.log" | grep -v 'dpkg-shlibdeps: warning: diversions involved' >&2; then
    fail "the $arch package's build warns (its log: $out/build.log)"
  fi
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "$(basename "$deb") is not for $arch"
  mkdir -p "$work/$arch/program" "$work/$arch/debug"
  dpkg-deb -x "$deb" "$work/$arch/program"
  dpkg-deb -x "$dbgsym" "$work/$arch/debug"
  program="$work/$arch/program/usr/libexec/oxtavel/oxtavel"
  [ "$(readelf -h "$program" | sed -n 's/^ *Machine: *//p')" = "$(cross_machine "$arch")" ] ||
    fail "the $arch package's program is not for $(cross_machine "$arch")"
  build_id="$(readelf -n "$program" | sed -n 's/^ *Build ID: //p')"
  debug_file="$work/$arch/debug/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"
  [ -f "$debug_file" ] || fail "the $arch -dbgsym package has no debug file for build id $build_id"
  echo "hardening-check ($arch):"
  check_hardening "$program" "$debug_file" "$arch" || fail "the $arch program is not hardened"
  package_lintian "$work/lintian.log" "$deb" "$dbgsym" ||
    { cat "$work/lintian.log" >&2; fail "lintian found errors or warnings in the $arch packages"; }
  grep -v '^running with root privileges' "$work/lintian.log" || true
  echo "package: $(basename "$deb"), hardened and lintian-clean"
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
  "$root/scripts/package" "$arch" >"$work/package.log" 2>&1 ||
    { cat "$work/package.log" >&2; fail "scripts/package $arch failed"; }
  check_foreign_package "$arch"
done
native_kept
