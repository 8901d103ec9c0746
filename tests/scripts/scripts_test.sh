#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What scripts/test itself promises, run against the real script and its
# real helpers (scripts/lib) with stages of this test's own:
#   help       --help names every stage with its line, status 0
#   unknown    a stage that does not exist: one line, status 2
#   no-tests   a stage whose CTest filter matches no test fails the run
#   tests      one whose filter matches a passing test passes it
#   play-help     scripts/play --help: its usage, status 0, nothing built
#   play-unknown  an unknown option: one line naming it, status 2
#   package-help     scripts/package --help: its usage, status 0, nothing built
#   package-refused  an unknown architecture or option, or two: one line
#                    each, status 2, nothing built
# Usage: scripts_test.sh ROOT CTEST CASE   (ROOT the source tree)
set -euo pipefail
root="$1" ctest="$2" case="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export PATH="$(dirname "$ctest"):$PATH"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# A tree of scripts/test and scripts/lib as they are, with the stages given
# as NAME=BODY; a build folder holding one test that passes.
stub_tree() {
  mkdir -p "$work/tree/scripts/test.d" "$work/build"
  ln -s "$root/scripts/test" "$work/tree/scripts/test"
  ln -s "$root/scripts/lib" "$work/tree/scripts/lib"
  local stage
  for stage in "$@"; do
    printf '# SPDX-License-Identifier: GPL-3.0-or-later\n# A stage of the test.\n%s\n' "${stage#*=}" \
      >"$work/tree/scripts/test.d/${stage%%=*}.sh"
  done
  echo 'add_test(passing /bin/true)' >"$work/build/CTestTestfile.cmake"
}

# Runs a command, keeping its output and status in $out and $status.
run() {
  status=0
  out="$("$@" 2>&1)" || status=$?
  printf '%s\n' "$out"
}

case "$case" in
  help)
    run "$root/scripts/test" --help
    [ "$status" -eq 0 ] || fail "--help exited with $status"
    for stage in "$root"/scripts/test.d/*.sh; do
      name="$(basename "$stage" .sh)"
      line="$(sed -n '2s/^# //p' "$stage")"
      grep -qF -- "$name" <<<"$out" || fail "--help does not name the stage $name"
      grep -qF -- "$line" <<<"$out" || fail "--help does not say what $name does: $line"
    done
    ;;
  unknown)
    run "$root/scripts/test" 99-nothing
    [ "$status" -eq 2 ] || fail "an unknown stage exited with $status, not 2"
    [ "$out" = "test: no stage 99-nothing (scripts/test --help lists them)" ] || fail "it said: $out"
    ;;
  no-tests)
    stub_tree "10-none=run_ctest \"$work/build\" -R '^no such test\$'" "20-after=echo the run went on"
    run env OXTAVEL_BUILD="$work/build" "$work/tree/scripts/test"
    [ "$status" -ne 0 ] || fail "a stage whose filter matched no test passed"
    grep -qx '== 10-none failed after .*' <<<"$out" || fail "the stage that found no test was not the one that failed"
    ! grep -q 'the run went on' <<<"$out" || fail "the run went on after a failed stage"
    ;;
  tests)
    stub_tree "10-one=run_ctest \"$work/build\" -R '^passing\$'"
    run env OXTAVEL_BUILD="$work/build" "$work/tree/scripts/test"
    [ "$status" -eq 0 ] || fail "a stage whose one test passed failed the run ($status)"
    grep -qx 'stages: 1 passed, 0 failed, .*' <<<"$out" || fail "no closing line for one stage passed"
    ;;
  play-help | play-unknown)
    # scripts/play in a tree of its own, with a cmake that notes any call:
    # neither case may build or start anything.
    mkdir -p "$work/tree/scripts" "$work/bin"
    ln -s "$root/scripts/play" "$work/tree/scripts/play"
    ln -s "$root/scripts/lib" "$work/tree/scripts/lib"
    printf '#!/bin/sh\ntouch "%s/built"\n' "$work" >"$work/bin/cmake"
    chmod +x "$work/bin/cmake"
    if [ "$case" = play-help ]; then
      run env PATH="$work/bin:$PATH" DISPLAY=:0 "$work/tree/scripts/play" --help
      [ "$status" -eq 0 ] || fail "--help exited with $status"
      grep -q '^  scripts/play --help' <<<"$out" || fail "--help printed no usage: $out"
    else
      run env PATH="$work/bin:$PATH" DISPLAY=:0 "$work/tree/scripts/play" --fast
      [ "$status" -eq 2 ] || fail "an unknown option exited with $status, not 2"
      [ "$out" = "play: unknown option --fast (usage: scripts/play [--help])" ] || fail "it said: $out"
    fi
    [ ! -e "$work/built" ] && [ ! -e "$work/tree/build-play" ] || fail "it built the game"
    ;;
  package-help | package-refused)
    # scripts/package in a tree of its own, with a dpkg-buildpackage and an
    # apt-get that note any call: no case may install or build anything.
    mkdir -p "$work/tree/scripts" "$work/bin"
    ln -s "$root/scripts/package" "$work/tree/scripts/package"
    ln -s "$root/scripts/lib" "$work/tree/scripts/lib"
    for tool in dpkg-buildpackage apt-get; do
      printf '#!/bin/sh\ntouch "%s/called"\n' "$work" >"$work/bin/$tool"
      chmod +x "$work/bin/$tool"
    done
    usage="usage: scripts/package [amd64 | arm64 | armhf]"
    if [ "$case" = package-help ]; then
      run env PATH="$work/bin:$PATH" "$work/tree/scripts/package" --help
      [ "$status" -eq 0 ] || fail "--help exited with $status"
      [ "$(head -n1 <<<"$out")" = "$usage" ] || fail "--help printed no usage: $out"
      grep -q '^  scripts/package ARCH ' <<<"$out" || fail "--help does not say what the argument is: $out"
    else
      for args in "sparc|package: unknown architecture or option sparc ($usage)" \
        "--fast|package: unknown architecture or option --fast ($usage)" \
        "amd64 arm64|package: one architecture at most ($usage)"; do
        read -ra words <<<"${args%%|*}"
        run env PATH="$work/bin:$PATH" "$work/tree/scripts/package" "${words[@]}"
        [ "$status" -eq 2 ] || fail "scripts/package ${args%%|*} exited with $status, not 2"
        [ "$out" = "${args#*|}" ] || fail "scripts/package ${args%%|*} said: $out"
      done
    fi
    [ ! -e "$work/called" ] && [ -z "$(find "$work/tree" -maxdepth 1 -name 'build-package-*')" ] ||
      fail "it installed or built something"
    ;;
  *)
    fail "no case $case"
    ;;
esac
echo passed
