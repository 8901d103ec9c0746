#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# need_packages (scripts/lib/packages.sh) against a package database of the
# test's own: dpkg, dpkg-query and apt-get are stubs on PATH, apt-get
# recording what it was asked. Each case gives the database, the names
# asked for, and what apt-get must be asked to install (nothing: "-"),
# always without leave to remove anything (--no-remove).
# Usage: packages_test.sh ROOT
set -euo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/dpkg" <<'STUB'
#!/bin/sh
echo amd64
STUB
# The database: Package Architecture Status Provides, as need_packages asks.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
cat "$STUB_DB"
STUB
# Fails while $STUB_LOCKED holds a count above zero, as apt does while
# another apt has its lock, and then records its arguments.
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
n=$(cat "$STUB_LOCKED" 2>/dev/null || echo 0)
if [ "$n" -gt 0 ]; then
  echo $((n - 1)) >"$STUB_LOCKED"
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
  exit 100
fi
echo "$*" >>"$STUB_LOG"
[ -z "${STUB_BROKEN:-}" ] || { echo "E: Unable to correct problems" >&2; exit 100; }
STUB
cat >"$work/bin/id" <<'STUB'
#!/bin/sh
echo 0
STUB
chmod +x "$work/bin"/*
export PATH="$work/bin:$PATH" STUB_DB="$work/db" STUB_LOG="$work/apt.log" STUB_LOCKED="$work/locked"
source "$root/scripts/lib/packages.sh"

failures=0
# check NAME DB ASKED EXPECTED: need_packages ASKED (space-separated) over
# DB (lines separated by "|") must ask apt-get to install EXPECTED.
check() {
  local name="$1" db="$2" asked="$3" expected="$4" got status=0
  tr '|' '\n' <<<"$db" >"$work/db"
  : >"$work/apt.log"
  # shellcheck disable=SC2086
  need_packages $asked 2>"$work/err" || status=$?
  got="$(sed -n 's/^.* install -y -qq --no-install-recommends --no-remove //p' "$work/apt.log" | grep . || echo -)"
  if [ "$status" -ne 0 ] || [ "$got" != "$expected" ]; then
    echo "FAILED $name: asked to install '$got' (status $status), expected '$expected'" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
  fi
}

check "all present" "git amd64 installed |make amd64 installed " "git make" -
check "a foreign twin beside" "libsdl2-dev amd64 installed |libsdl2-dev arm64 installed " libsdl2-dev -
check "only the foreign twin" "libsdl2-dev arm64 installed " libsdl2-dev libsdl2-dev
check "an architecture named" "libsdl2-dev amd64 installed " "libsdl2-dev:arm64 libsdl2-dev" libsdl2-dev:arm64
check "all architectures" "python3-pil all installed " python3-pil -
check "provided" "pkgconf amd64 installed pkg-config (= 1.8.1-1), pkgconf-bin" pkg-config -
check "provided for another arch" "pkgconf arm64 installed pkg-config (= 1.8.1-1)" pkg-config pkg-config
check "removed, its files kept" "lintian all config-files |git amd64 installed " "git lintian" lintian

# Another apt holding the lock: need_packages waits and then installs.
echo 2 >"$work/locked"
check "the lock held twice" "git amd64 installed " "git file" file
grep -q 'DPkg::Lock::Timeout=' "$work/apt.log" || {
  echo "FAILED: apt-get was not told to wait for dpkg's lock" >&2
  failures=$((failures + 1))
}

# A failure that is no lock is reported at once, with apt's own words.
status=0
tr '|' '\n' <<<"git amd64 installed " >"$work/db"
STUB_BROKEN=1 need_packages file 2>"$work/err" || status=$?
if [ "$status" -eq 0 ] || ! grep -qx 'oxtavel: could not install: file' "$work/err" ||
  ! grep -q 'Unable to correct problems' "$work/err"; then
  echo "FAILED: a broken install gave status $status and said: $(cat "$work/err")" >&2
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo passed
