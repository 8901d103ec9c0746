# SPDX-License-Identifier: GPL-3.0-or-later
# clang-tidy finds nothing in the product's code (.clang-tidy).
# The game's code, the platform's contract and shared parts, and the
# desktop's SDL binding, with their headers, under the checks of .clang-tidy,
# from the compile commands of a folder of this stage's own (configured, not
# built; the browser's and Windows' bindings are built by other compilers and
# checked by their own builds' warnings). Any finding fails.
need_packages "${build_packages[@]}" clang-tidy
tidy_build="$OXTAVEL_ROOT/build-tidy"
cmake -S "$OXTAVEL_ROOT" -B "$tidy_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DOXTAVEL_FUZZ=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cd "$OXTAVEL_ROOT"
mapfile -t sources < <(git ls-files -co --exclude-standard ':(glob)app/*.cpp' ':(glob)game/*.cpp' ':(glob)ui/*.cpp' \
  ':(glob)platform/*.cpp' ':(glob)platform/sdl/*.cpp')
[ ${#sources[@]} -gt 0 ] || { echo "12-tidy: no source to check" >&2; exit 1; }
colour=false
[ -t 1 ] && colour=true
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 1 clang-tidy -p "$tidy_build" --quiet "--use-color=$colour" >"$log" 2>&1 || status=$?
# Its counts of what it found in other people's headers and left unshown.
grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$log" || true
[ "$status" -eq 0 ] || { echo "12-tidy: clang-tidy found the above in the product's code" >&2; exit 1; }
echo "clang-tidy: ${#sources[@]} files, nothing found"
