#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installs for a cross build (scripts/lib/cross.sh) against a package
# database of the test's own: dpkg, dpkg-query, dpkg-checkbuilddeps and
# apt-get are stubs on PATH, dpkg and apt-get recording what they were
# asked. Each case gives dpkg's foreign architectures, the database, whether
# the build dependencies are met, the call, and what dpkg and apt-get must
# have been asked (nothing: "-"; several lines joined by "|").
# Usage: cross_test.sh ROOT
set -euo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/tree"
cat >"$work/bin/dpkg" <<'STUB'
#!/bin/sh
case "$1" in
--print-architecture) echo amd64 ;;
--print-foreign-architectures) cat "$STUB_FOREIGN" ;;
*) echo "$*" >>"$STUB_DPKG_LOG" ;;
esac
STUB
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
cat "$STUB_DB"
STUB
cat >"$work/bin/dpkg-checkbuilddeps" <<'STUB'
#!/bin/sh
[ -z "$STUB_UNMET" ] || { echo "dpkg-checkbuilddeps: error: Unmet build dependencies: $STUB_UNMET" >&2; exit 1; }
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "$*" >>"$STUB_APT_LOG"
STUB
cat >"$work/bin/id" <<'STUB'
#!/bin/sh
echo 0
STUB
chmod +x "$work/bin"/*
export PATH="$work/bin:$PATH" STUB_DB="$work/db" STUB_FOREIGN="$work/foreign" STUB_DPKG_LOG="$work/dpkg.log" \
  STUB_APT_LOG="$work/apt.log" STUB_UNMET=""
source "$root/scripts/lib/packages.sh"
source "$root/scripts/lib/cross.sh"

# What a machine with the arm64 toolchain and the packaging tools has.
tools="crossbuild-essential-arm64 all installed |dpkg-dev all installed |debhelper all installed "
# And the arm64 test build's packages, the build tools of this machine's.
test_build="cmake amd64 installed |make amd64 installed |python3 amd64 installed |qemu-user-static amd64 installed "
for p in libsdl2-dev libpng-dev libfreetype-dev libharfbuzz-dev pkgconf zlib1g-dev libgtest-dev libgmock-dev; do
  test_build+="|$p arm64 installed "
done

failures=0
# check NAME FOREIGN DB UNMET CALL DPKG APT: CALL (a function and its
# arguments, space-separated) with FOREIGN the architectures dpkg knows
# besides amd64 and DB the packages (lines joined by "|") must ask dpkg for
# DPKG and apt-get for APT, with apt-get's options before the command left
# out.
check() {
  local name="$1" foreign="$2" db="$3" unmet="$4" call="$5" dpkg_want="$6" apt_want="$7" dpkg_got apt_got status=0
  tr ' ' '\n' <<<"$foreign" | grep . >"$work/foreign" || true
  tr '|' '\n' <<<"$db" >"$work/db"
  : >"$work/dpkg.log"
  : >"$work/apt.log"
  # shellcheck disable=SC2086
  STUB_UNMET="$unmet" $call 2>"$work/err" || status=$?
  dpkg_got="$(paste -sd '|' "$work/dpkg.log" | grep . || echo -)"
  apt_got="$(sed 's/^-o [^ ]* //' "$work/apt.log" | paste -sd '|' | grep . || echo -)"
  if [ "$status" -ne 0 ] || [ "$dpkg_got" != "$dpkg_want" ] || [ "$apt_got" != "$apt_want" ]; then
    echo "FAILED $name: status $status, dpkg asked '$dpkg_got' (expected '$dpkg_want')," \
      "apt-get asked '$apt_got' (expected '$apt_want')" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
  fi
}

check "all there" "arm64" "$tools" "" "need_foreign_build_packages arm64 $work/tree" - -
check "a new architecture" "" "$tools" "" "need_foreign_build_packages arm64 $work/tree" "--add-architecture arm64" -
check "another toolchain" "arm64" "$tools" "" "need_foreign_build_packages armhf $work/tree" \
  "--add-architecture armhf" \
  "update -qq|install -y -qq --no-install-recommends --no-remove crossbuild-essential-armhf"
check "build dependencies unmet" "arm64" "$tools" "libsdl2-dev:arm64" "need_foreign_build_packages arm64 $work/tree" - \
  "update -qq|build-dep -y -qq --no-install-recommends --no-remove -a arm64 $work/tree"
check "the test build there" "arm64" "crossbuild-essential-arm64 all installed |$test_build" "" \
  "need_cross_test_packages arm64" - -
# Only the -dev packages and pkg-config of the target are the target's:
# the build tools stay this machine's.
check "the test build new" "" "" "" "need_cross_test_packages arm64" "--add-architecture arm64" \
  "update -qq|install -y -qq --no-install-recommends --no-remove crossbuild-essential-arm64|update -qq|install -y -qq --no-install-recommends --no-remove cmake make python3 qemu-user-static libsdl2-dev:arm64 libpng-dev:arm64 libfreetype-dev:arm64 libharfbuzz-dev:arm64 pkgconf:arm64 zlib1g-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64"

# native_packages: this machine's and the architecture-free ones that are
# installed, whatever else is.
tr '|' '\n' <<<"git amd64 installed |git arm64 installed |libc6 arm64 installed |lintian all installed |vim amd64 config-files " \
  >"$work/db"
got="$(native_packages | paste -sd ' ')"
[ "$got" = "git:amd64 lintian:all" ] || {
  echo "FAILED native_packages: '$got', expected 'git:amd64 lintian:all'" >&2
  failures=$((failures + 1))
}

[ "$failures" -eq 0 ] || exit 1
echo passed
