# SPDX-License-Identifier: GPL-3.0-or-later
# The libraries of the Windows build (SDL2, FreeType, HarfBuzz, libpng, zlib)
# from the same Debian source packages as the web build's, and for the tests
# HarfBuzz's subsetter and GoogleTest (from Debian's googletest), all cross-built static with
# mingw-w64 into a prefix of their own. Each library's licence is kept in
# PREFIX/share/licenses for the zip's notices. Sourced by scripts/windows
# after scripts/web.d/libraries.sh, whose web_resolve_versions gives the
# versions, and scripts/lib/library_build.sh; windows_libraries PREFIX
# APT_DIR builds them unless PREFIX is complete already.

windows_toolchain="$root/cmake/windows-toolchain.cmake"

# Where the libraries are kept, outside the clone.
windows_cache_dir() {
  echo "${OXTAVEL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/oxtavel-windows}"
}

# The libraries' stack guarded as the game's (cmake/windows.cmake).
windows_hardening=(-fstack-protector-strong)

# windows_archive PREFIX NAME WORK FLAGS... -- FILES...: see
# library_archive.
windows_archive() {
  local prefix="$1" name="$2" work="$3"
  shift 3
  library_archive x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-ar \
    "$prefix" "$name" "$work" "${windows_hardening[@]}" "$@"
}

# windows_pc PREFIX NAME VERSION CFLAGS LIBS REQUIRES: see library_pc. What
# a library needs goes in Requires: the game's static link asks pkg-config
# without --static.
windows_pc() {
  library_pc "cross-built static with mingw-w64 for the Windows build" Requires "$@"
}

# A static link needs what a library's .pc keeps private: the game's build
# asks pkg-config without --static, so the private parts go in the public.
windows_static_pc() {
  local pc="$1"
  awk '
    /^Requires:/ { req = req " " substr($0, 10); next }
    /^Requires\.private:/ { req = req " " substr($0, 18); next }
    /^Libs:/ { libs = libs " " substr($0, 6); next }
    /^Libs\.private:/ { priv = priv " " substr($0, 14); next }
    { print }
    END { print "Requires:" req; print "Libs:" libs priv }
  ' "$pc" >"$pc.new"
  mv "$pc.new" "$pc"
}

# PREFIX/share/licenses/NAME: a line naming the library, its version and
# licence (about), and the licence's own files.
windows_licence() {
  local prefix="$1" name="$2" about="$3"
  shift 3
  mkdir -p "$prefix/share/licenses/$name"
  echo "$about" >"$prefix/share/licenses/$name/about"
  cp "$@" "$prefix/share/licenses/$name/"
}

windows_build_zlib() {
  local src="$1" prefix="$2" work="$3"
  local version
  version="$(web_upstream zlib)" || return 1
  windows_archive "$prefix" z "$work" -O2 -w -- "$src"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
  windows_pc "$prefix" zlib "$version" "-I\${includedir}" -lz ""
  windows_licence "$prefix" zlib "zlib $version, under the zlib licence" "$src/LICENSE"
}

windows_build_libpng() {
  local src="$1" prefix="$2" work="$3"
  local version
  version="$(web_upstream libpng1.6)" || return 1
  cp "$src/scripts/pnglibconf.h.prebuilt" "$prefix/include/pnglibconf.h"
  cp "$src/png.h" "$src/pngconf.h" "$prefix/include/"
  windows_archive "$prefix" png16 "$work" -O2 -w -I"$prefix/include" -- \
    "$src"/{png,pngerror,pngget,pngmem,pngpread,pngread,pngrio,pngrtran,pngrutil,pngset,pngtrans,pngwio,pngwrite,pngwtran,pngwutil}.c
  windows_pc "$prefix" libpng "$version" "-I\${includedir}" -lpng16 zlib
  windows_licence "$prefix" libpng "libpng $version, under the libpng licence" "$src/LICENSE"
}

# FreeType's own CMake build, reading compressed fonts through our zlib
# (its bundled copy would clash with it at the link) and nothing else.
windows_build_freetype() {
  local src="$1" prefix="$2" work="$3"
  local version
  version="$(web_upstream freetype)" || return 1
  cmake -G Ninja -S "$src" -B "$work/freetype" -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="${library_map_flags[*]} ${windows_hardening[*]}" \
    -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake --build "$work/freetype"
  cmake --install "$work/freetype"
  windows_static_pc "$prefix/lib/pkgconfig/freetype2.pc"
  # Of FreeType's two licences, the FreeType Project's (FTL) applies: it
  # asks for the credit the notices give.
  windows_licence "$prefix" FreeType "FreeType $version, under the FreeType Project licence (FTL)" "$src/docs/FTL.TXT"
}

# The files a one-file build of HarfBuzz includes, sorted.
windows_included() {
  sed -n 's/^#include "\(.*\)"$/\1/p' "$1" | LC_ALL=C sort
}

# HarfBuzz as its one-file build, with the FreeType functions the game uses.
windows_build_harfbuzz() {
  local src="$1" prefix="$2" work="$3"
  local version
  version="$(web_upstream harfbuzz)" || return 1
  windows_archive "$prefix" harfbuzz "$work" -O2 -w -std=c++11 -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 \
    -I"$prefix/include/freetype2" -- "$src/src/harfbuzz.cc"
  mkdir -p "$prefix/include/harfbuzz"
  cp "$src"/src/hb.h "$src"/src/hb-*.h "$prefix/include/harfbuzz/"
  windows_pc "$prefix" harfbuzz "$version" "-I\${includedir}/harfbuzz" -lharfbuzz freetype2
  # Its subsetter, with which the tests make fonts that lack a character:
  # the files of its own, the rest being in the archive above. Which those
  # are changes from release to release: they are the ones its one-file
  # build with the subsetter has beyond the one without.
  local subset
  subset="$(comm -13 <(windows_included "$src/src/harfbuzz.cc") <(windows_included "$src/src/harfbuzz-subset.cc"))"
  [ -n "$subset" ] || {
    echo "windows: no files of the subsetter found in $src/src/harfbuzz-subset.cc" >&2
    return 1
  }
  local files=()
  mapfile -t files < <(sed "s|^|$src/src/|" <<<"$subset")
  windows_archive "$prefix" harfbuzz-subset "$work" -O2 -w -std=c++11 -fno-exceptions -fno-rtti -I"$src/src" -- \
    "${files[@]}"
  windows_pc "$prefix" harfbuzz-subset "$version" "-I\${includedir}/harfbuzz" -lharfbuzz-subset harfbuzz
  windows_licence "$prefix" HarfBuzz "HarfBuzz $version, under the MIT (\"Old MIT\") licence" "$src/COPYING"
}

# SDL's own CMake build with only what the game uses: video (with its
# message box), events and timers.
windows_build_sdl() {
  local src="$1" prefix="$2" work="$3"
  local version
  version="$(web_upstream libsdl2)" || return 1
  local off=() o
  for o in AUDIO JOYSTICK HAPTIC HIDAPI POWER SENSOR LOCALE MISC RENDER OPENGL OPENGLES VULKAN DIRECTX WASAPI \
    XINPUT RENDER_D3D TEST FILESYSTEM; do
    off+=("-DSDL_$o=OFF")
  done
  cmake -G Ninja -S "$src" -B "$work/sdl" -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="${library_map_flags[*]} ${windows_hardening[*]}" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON "${off[@]}"
  cmake --build "$work/sdl"
  cmake --install "$work/sdl"
  # Its .pc would make every program that links it a GUI one (-mwindows)
  # with SDL's own WinMain: the game says so itself, its tests are console
  # programs, and both have their own main().
  local system
  system="$(sed -n 's/^Libs\(\.private\)\{0,1\}://p' "$prefix/lib/pkgconfig/sdl2.pc" | tr ' ' '\n' |
    grep -vx -e '' -e '-L.*' -e -lmingw32 -e -mwindows -e -lSDL2 | awk '!seen[$0]++' | tr '\n' ' ')"
  windows_pc "$prefix" sdl2 "$version" "-I\${includedir} -I\${includedir}/SDL2" "-lSDL2 $system" ""
  windows_licence "$prefix" SDL2 "SDL $version, under the zlib licence" "$src/LICENSE.txt"
}

# GoogleTest for the unit tests, from the sources Debian's googletest
# package installs.
windows_build_googletest() {
  local src="$1" prefix="$2" work="$3"
  cmake -G Ninja -S "$src" -B "$work/googletest" -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=OFF
  cmake --build "$work/googletest"
  cmake --install "$work/googletest"
}

# SDL's long serial configure, then GoogleTest, run beside the chain zlib,
# libpng, FreeType, HarfBuzz (HarfBuzz, one big file, the longest step).
windows_side() {
  local s="$1" tmp="$2" work="$3"
  library_step windows "$work/SDL2.log" windows_build_sdl "$(debian_source_dir "$s" libsdl2)" "$tmp" "$work" &&
    library_step windows "$work/GoogleTest.log" windows_build_googletest /usr/src/googletest "$tmp" "$work"
}

# The prefix is written into the .pc and CMake files.
windows_relocate() {
  local tmp="$1" prefix="$2"
  grep -rlF "$tmp" "$tmp/lib" | xargs -r sed -i "s|$tmp|$prefix|g"
}

windows_libraries() {
  library_prefix windows "$@"
}
