# SPDX-License-Identifier: GPL-3.0-or-later
# clang-tidy finds nothing in the product's code (.clang-tidy).
# The game's code, the platform's contract and shared parts, and the
# desktop's SDL binding, with their headers, under the checks of .clang-tidy,
# by run-clang-tidy over the compile commands of a folder of this stage's own
# (configured, not built; the browser's and Windows' bindings are built by
# other compilers and checked by their own builds' warnings). Any finding
# fails.
need_packages "${build_packages[@]}" clang-tidy python3
tidy_build="$OXTAVEL_ROOT/build-tidy"
cmake -S "$OXTAVEL_ROOT" -B "$tidy_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DOXTAVEL_FUZZ=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# The files are picked by a regular expression over the compile commands'
# paths: the clone's own folders, its path taken literally.
root_pattern="$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$OXTAVEL_ROOT")"
files="^$root_pattern/(app|game|ui|platform|platform/sdl)/[^/]+\\.cpp\$"
count="$(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$tidy_build/compile_commands.json" | sort -u |
  grep -cE "$files" || true)"
[ "$count" -gt 0 ] || { echo "12-tidy: no source to check" >&2; exit 1; }
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -p "$tidy_build" -quiet -j "$(nproc)" "$files" >"$log" 2>&1 || status=$?
# Plain text, since some run-clang-tidy asks for colour even through its
# pipes; without what it says of its own (the files it runs, each command)
# and clang-tidy's counts of what it found in other people's headers and
# left unshown.
sed 's/\x1b\[[0-9;]*m//g' "$log" |
  grep -vE -e '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' -e '^Running clang-tidy for ' \
    -e '^(\[ *[0-9]+/[0-9]+\]\[[0-9.]+s\] )?[^ ]*clang-tidy[^ ]* ' -e '^$' || true
[ "$status" -eq 0 ] || { echo "12-tidy: clang-tidy found the above in the product's code" >&2; exit 1; }
echo "clang-tidy: $count files, nothing found"
