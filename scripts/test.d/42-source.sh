# SPDX-License-Identifier: GPL-3.0-or-later
# The source archive: one folder that builds and passes its unit tests offline.
# CPack's source archive (`cpack --config CPackSourceConfig.cmake`, as the
# README gives it), made from a configured build of the tree: one archive,
# one top folder, the tree's files and no build folder or .git; unpacked
# elsewhere, it configures as a packager would, builds, and passes its unit
# tests with no network (where a network namespace can be had) and no
# display.
set -euo pipefail
need_packages "${build_packages[@]}" googletest libgtest-dev libgmock-dev util-linux

root="$OXTAVEL_ROOT"
build="$root/build-source"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
rm -f "$build"/oxtavel-*-Source.*
(cd "$build" && cpack --config CPackSourceConfig.cmake >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; exit 1; }
archives=("$build"/oxtavel-*-Source.*)
[ ${#archives[@]} -eq 1 ] && [ -f "${archives[0]}" ] || {
  echo "42-source: expected one archive, found: ${archives[*]}" >&2
  exit 1
}
archive="${archives[0]}"
top="$(basename "$archive" .tar.gz)"
tar -tzf "$archive" >"$work/list"
if grep -v "^$top/" "$work/list" >&2; then
  echo "42-source: entries outside the one folder $top/" >&2
  exit 1
fi
if grep -E "^$top/(\.git(/|$)|build[^/]*/|usr/)" "$work/list" >&2; then
  echo "42-source: a clone's or a build's files in the archive" >&2
  exit 1
fi
for file in CMakeLists.txt LICENSE packaging/changelog packaging/source_date_epoch assets/Oxtavel.Font.otf; do
  grep -qx "$top/$file" "$work/list" || {
    echo "42-source: the archive lacks $file" >&2
    exit 1
  }
done
echo "archive: $(basename "$archive"), $(grep -vc '/$' "$work/list") files in $top/"

# A packager's build of it, away from the clone: no git, no test tools
# required, just the build packages and GoogleTest.
tar -xzf "$archive" -C "$work"
offline=()
if unshare --net true 2>/dev/null; then
  offline=(unshare --net)
elif unshare --net --map-root-user true 2>/dev/null; then
  offline=(unshare --net --map-root-user)
else
  echo "42-source: no network namespace to be had here: the unit tests run with the network"
fi
cmake -S "$work/$top" -B "$work/build" -DOXTAVEL_WERROR=ON >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j "$(nproc)" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
env -u DISPLAY -u WAYLAND_DISPLAY "${offline[@]}" \
  bash -c 'source "$1"; run_ctest "$2" -LE "e2e|web|windows"' _ "$root/scripts/lib/ctest.sh" "$work/build"
