# SPDX-License-Identifier: GPL-3.0-or-later
# Format, tidy and unit tests on the other Debian release, in a root.
# Debian 12 (bookworm) and 13 (trixie) are both supported; the stages
# before check the release they run on, this one the other: it unpacks a
# fresh root of that release (scripts/lib/debian_root.sh, kept in
# ~/.cache/oxtavel-debianNN/), copies the clone's files into it and there,
# as on a fresh machine, runs the format and tidy stages under that
# release's clang, then lets the scripts install what the build needs,
# builds every test and runs all but the end-to-end ones (whose servers and
# desktops the release's own full run checks). The releases are those
# scripts/web.d/versions.sh pins.
need_packages mmdebstrap git tar util-linux
source "$OXTAVEL_ROOT/scripts/web.d/versions.sh"
this="$(debian_suite)"
# What runs in the root, in its copy of the clone.
inside='cd /root/oxtavel
git init -q . && git add -A  # the stages take their files from git
scripts/test 10-format 12-tidy
for lib in scripts/lib/*.sh; do source "$lib"; done
need_packages "${build_packages[@]}" "${test_packages[@]}"
cmake -S . -B build "${test_build_settings[@]}" >/dev/null
cmake --build build -j "$(nproc)"
run_ctest build -LE e2e'
ran=0
for suite in $(compgen -A variable pins_ | sed 's/^pins_//'); do
  [ "$suite" != "$this" ] || continue
  cache="$(debian_root_cache "$suite")"
  mkdir -p "$cache"
  # One run at a time over a root and its kept packages.
  exec 9>"$cache/lock"
  flock 9
  started=$SECONDS
  debian_root_fresh "$suite" "$cache"
  debian_root_copy "$cache" "$OXTAVEL_ROOT"
  echo "80-other-release: Debian's $suite unpacked in $((SECONDS - started)) s"
  status=0
  debian_root_run "$cache" env GTEST_COLOR=no ${NO_COLOR:+NO_COLOR=1 CLICOLOR=0} \
    bash -euo pipefail -c "$inside" || status=$?
  # Kept packages that the archive no longer has go; the rest stay.
  debian_root_run "$cache" apt-get autoclean -qq >/dev/null 2>&1 || true
  rm -rf "$cache/run"
  exec 9>&-
  [ "$status" -eq 0 ] || { echo "80-other-release: the stages above failed on Debian's $suite" >&2; exit 1; }
  echo "80-other-release: format, tidy and unit tests passed on Debian's $suite, in $((SECONDS - started)) s"
  ran=$((ran + 1))
done
[ "$ran" -gt 0 ] || { echo "80-other-release: no other release pinned than $this" >&2; exit 1; }
