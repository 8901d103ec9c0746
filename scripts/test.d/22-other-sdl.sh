# SPDX-License-Identifier: GPL-3.0-or-later
# The e2e label again on SDL 2.32 and on sdl2-compat over SDL3.
# The game as this system builds it, against its own SDL 2.26 headers,
# loaded with the SDL2 libraries other distributions ship instead (built
# once into a cache, scripts/lib/other_sdl.sh) through LD_LIBRARY_PATH, as
# their users load it: every end-to-end test (label e2e) on each.
need_packages "${build_packages[@]}" "${other_sdl_packages[@]}"
source "$OXTAVEL_ROOT/scripts/test.d/15-e2e-packages.sh"
source "$OXTAVEL_ROOT/scripts/web.d/versions.sh"
started=$SECONDS
other_sdl_libraries
echo "22-other-sdl: the libraries took $((SECONDS - started)) s"

cmake -S "$OXTAVEL_ROOT" -B "$OXTAVEL_BUILD" "${test_build_settings[@]}" >/dev/null
# The e2e label preloads its shims into the game: built here too, for a
# run of this stage alone.
cmake --build "$OXTAVEL_BUILD" -j "$(nproc)" --target oxtavel present_times crash_in_present

# Each prefix, by the source package that gives it its libSDL2.
for pass in sdl2=libsdl2 compat=sdl2-compat; do
  lib="$other_sdl_prefix/${pass%%=*}/lib"
  # The game must load the library of the pass, or the pass tests 2.26.
  loaded="$(LD_LIBRARY_PATH="$lib" ldd "$OXTAVEL_BUILD/oxtavel" | sed -n 's/^\s*libSDL2-2\.0\.so\.0 => \(\S*\).*/\1/p')"
  [ "$(dirname "$loaded")" = "$lib" ] || {
    echo "22-other-sdl: the game loads ${loaded:-no libSDL2}, not the one in $lib" >&2
    exit 1
  }
  echo "22-other-sdl: the e2e label on $(grep "^${pass#*=}=" "$other_sdl_prefix/versions")"
  LD_LIBRARY_PATH="$lib" run_ctest "$OXTAVEL_BUILD" -L e2e
done
