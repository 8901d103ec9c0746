# SPDX-License-Identifier: GPL-3.0-or-later
# The source archive: one folder that builds, hardened, and passes its unit tests offline.
# The source archive as the README makes it, by `git archive` of the last
# commit: one top folder, the tracked files and nothing else, the commit's
# time filled in (packaging/source_date_epoch); unpacked elsewhere, it
# configures as a packager would (no flags of Debian's tooling, so
# cmake/hardening.cmake's), builds with every hardening measure, and passes
# its unit tests with no network (where a network namespace can be had) and
# no display.
set -euo pipefail
need_packages "${build_packages[@]}" git dpkg-dev devscripts binutils googletest libgtest-dev libgmock-dev util-linux

root="$OXTAVEL_ROOT"
build="$root/build-source"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "42-source: $*" >&2
  exit 1
}

git=(git -c "safe.directory=$root" -C "$root")
[ -z "$("${git[@]}" status --porcelain --untracked-files=no)" ] ||
  echo "42-source: the archive holds the last commit, without the changes not committed yet"
version="$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)"
top="oxtavel-$version"
archive="$build/$top.tar.gz"
mkdir -p "$build"
"${git[@]}" archive --prefix="$top/" -o "$archive" HEAD
tar -tzf "$archive" >"$work/list"
if grep -v "^$top/" "$work/list" >&2; then
  fail "entries outside the one folder $top/"
fi
diff <("${git[@]}" ls-tree -r --name-only HEAD) <(grep -v '/$' "$work/list" | sed "s|^$top/||" | sort) >&2 ||
  fail "the archive's files are not the commit's"
time="$(tar -xzOf "$archive" "$top/packaging/source_date_epoch" | grep -v '^#')"
[ "$time" = "$("${git[@]}" log -1 --format=%ct)" ] ||
  fail "packaging/source_date_epoch in the archive holds '$time', not the commit's time"
echo "archive: $(basename "$archive"), $(grep -vc '/$' "$work/list") files in $top/, dated $time"

# A packager's build of it, away from the clone: no git, no test tools
# required, just the build packages and GoogleTest, and no flags from the
# environment.
tar -xzf "$archive" -C "$work"
offline=()
if unshare --net true 2>/dev/null; then
  offline=(unshare --net)
elif unshare --net --map-root-user true 2>/dev/null; then
  offline=(unshare --net --map-root-user)
else
  echo "42-source: no network namespace to be had here: the unit tests run with the network"
fi
env -u CXXFLAGS -u CPPFLAGS -u LDFLAGS cmake -S "$work/$top" -B "$work/build" -DOXTAVEL_WERROR=ON \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j "$(nproc)" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
# Outside Debian's tooling, cmake/hardening.cmake gives every measure; the
# program keeps its debug information, which records each unit's flags.
echo "hardening-check of the plain build:"
check_hardening "$work/build/oxtavel" "$work/build/oxtavel" || fail "the plain build is not hardened"
env -u DISPLAY -u WAYLAND_DISPLAY "${offline[@]}" \
  bash -c 'source "$1"; run_ctest "$2" -LE "e2e|web|windows"' _ "$root/scripts/lib/ctest.sh" "$work/build"
