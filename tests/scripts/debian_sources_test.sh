#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The pins of the builds that make their own libraries, and how the
# scripts read them (scripts/lib/debian_sources.sh over
# scripts/web.d/versions.sh):
#   upstream   the upstream release read from Debian versions of each form
#   pins       every release pinned has a pin for each library, whose
#              upstream version is one; an unknown release or library fails
#              with one line
#   suite      the release comes from os-release; one without pins fails
#              with a line naming the releases pinned
# Usage: debian_sources_test.sh ROOT CASE   (ROOT the source tree)
set -euo pipefail
root="$1" case="$2"
source "$root/scripts/lib/debian_sources.sh"
source "$root/scripts/web.d/versions.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Runs a command, keeping its output and status in $out and $status.
run() {
  status=0
  out="$("$@" 2>&1)" || status=$?
}

case "$case" in
  upstream)
    while read -r debian upstream; do
      got="$(debian_upstream_version "$debian")"
      [ "$got" = "$upstream" ] || fail "$debian gave $got, not $upstream"
    done <<'TABLE'
2.26.5+dfsg-1 2.26.5
2.12.1+dfsg-5+deb12u4 2.12.1
1.6.39-2+deb12u5 1.6.39
1:1.2.13.dfsg-1 1.2.13
1:1.3.dfsg+really1.3.1-1+deb13u1 1.3.1
2.32.54+ds-1 2.32.54
3.1.6~dfsg-1 3.1.6
2:1.0-1-2 1.0-1
1.4 1.4
TABLE
    ;;
  pins)
    suites=($(compgen -A variable pins_ | sed 's/^pins_//'))
    for suite in bookworm trixie; do
      [[ " ${suites[*]} " == *" $suite "* ]] || fail "Debian's $suite has no pins"
    done
    for suite in "${suites[@]}"; do
      run debian_pins "$suite" "${web_libraries[@]}"
      [ "$status" -eq 0 ] || fail "$suite: $out"
      [ "$(wc -l <<<"$out")" -eq ${#web_libraries[@]} ] || fail "$suite gave other than one pin a library: $out"
      for pin in $out; do
        [[ "$(debian_upstream_version "${pin#*=}")" =~ ^[0-9]+(\.[0-9]+)+$ ]] ||
          fail "$suite's pin $pin has no upstream version of the form 1.2.3"
      done
    done
    run debian_pins bookworm zlib no-such-library
    [ "$status" -ne 0 ] && [ "$(tail -1 <<<"$out")" = "debian sources: no pin for no-such-library in bookworm's" ] ||
      fail "a library without a pin: $out ($status)"
    run debian_pins potato zlib
    [ "$status" -ne 0 ] && [ "$out" = "debian sources: no pins for Debian's potato" ] || fail "an unknown release: $out"
    ;;
  suite)
    for suite in bookworm trixie; do
      printf 'PRETTY_NAME="Debian GNU/Linux"\nVERSION_CODENAME=%s\nID=debian\n' "$suite" >"$work/os-release"
      run debian_suite "$work/os-release"
      [ "$status" -eq 0 ] && [ "$out" = "$suite" ] || fail "os-release of $suite gave $out ($status)"
    done
    for codename in forky '' Trixie; do
      printf 'VERSION_CODENAME=%s\n' "$codename" >"$work/os-release"
      run debian_suite "$work/os-release"
      [ "$status" -ne 0 ] || fail "a release without pins (\"$codename\") passed"
      [ "$(wc -l <<<"$out")" -eq 1 ] && [[ "$out" == *"pinned are Debian's "*bookworm* ]] ||
        fail "a release without pins (\"$codename\") said: $out"
    done
    run debian_suite "$work/none"
    [ "$status" -ne 0 ] && [ "$out" = "debian sources: no pins for this system's release (\"none\" in $work/none);"\
" pinned are Debian's bookworm trixie" ] || fail "no os-release said: $out"
    ;;
  *)
    fail "no case $case"
    ;;
esac
echo passed
