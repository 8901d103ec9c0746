# SPDX-License-Identifier: GPL-3.0-or-later
# The libraries of the web build (SDL2, FreeType, HarfBuzz, libpng, zlib),
# from Debian's source packages, built with emcc into a prefix of their own.
# Sourced by scripts/web after versions.sh; web_libraries PREFIX APT_DIR
# builds the versions of web_resolve_versions unless PREFIX is complete.

# Where the libraries and the test tools are kept, outside the clone.
web_cache_dir() {
  echo "${OXTAVEL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/oxtavel-web}"
}

# The version of each pinned source package that bookworm serves (see
# scripts/lib/debian_sources.sh), as NAME=VERSION into web_versions; the
# cache key is made of these, so a version taken instead of a pin has
# libraries of its own.
web_resolve_versions() {
  local apt_dir="$1" pin version
  debian_sources_update "$apt_dir" "$web_suite" || return 1
  web_versions=()
  for pin in "${web_sources[@]}"; do
    version="$(debian_sources_version "$apt_dir" "$pin")" || return 1
    web_versions+=("${pin%%=*}=$version")
  done
}

# Unpacks the source packages of web_versions into DIR.
web_fetch_sources() {
  local apt_dir="$1" dir="$2" source
  for source in "${web_versions[@]}"; do
    debian_sources_fetch "$apt_dir" "$dir" "$source" >/dev/null || return 1
  done
}

# The one unpacked folder of a source package in DIR.
web_source_dir() {
  local dirs=("$1/$2"-*/)
  [ -d "${dirs[0]}" ] || {
    echo "web: no unpacked source of $2 in $1" >&2
    return 1
  }
  echo "${dirs[0]%/}"
}

# Compiles the C or C++ files given after -- in parallel, then archives the
# objects into PREFIX/lib/libNAME.a. Flags come before the --.
web_archive() {
  local prefix="$1" name="$2" work="$3"
  shift 3
  local flags=()
  while [ "$1" != "--" ]; do
    flags+=("$1")
    shift
  done
  shift
  mkdir -p "$work/$name"
  local src
  for src in "$@"; do printf '%s\0' "$src"; done |
    xargs -0 -P "$(nproc)" -I{} sh -c 'f="$1"; shift; o="$0/$(basename "$f").o"
      case "$f" in *.cc|*.cpp) c=em++ ;; *) c=emcc ;; esac
      exec "$c" "$@" -c "$f" -o "$o"' "$work/$name" {} "${flags[@]}"
  emar rcs "$prefix/lib/lib$name.a" "$work/$name"/*.o
}

web_pc() {
  local prefix="$1" name="$2" version="$3" cflags="$4" libs="$5" requires="$6"
  cat >"$prefix/lib/pkgconfig/$name.pc" <<EOF
prefix=$prefix
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: $name
Description: $name built with emcc for the web build
Version: $version
Requires.private: $requires
Cflags: $cflags
Libs: -L\${libdir} $libs
EOF
}

web_build_zlib() {
  local src="$1" prefix="$2" work="$3"
  web_archive "$prefix" z "$work" -O2 -w -- "$src"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
  web_pc "$prefix" zlib 1.2.13 "-I\${includedir}" -lz ""
}

web_build_libpng() {
  local src="$1" prefix="$2" work="$3"
  cp "$src/scripts/pnglibconf.h.prebuilt" "$prefix/include/pnglibconf.h"
  cp "$src/png.h" "$src/pngconf.h" "$prefix/include/"
  web_archive "$prefix" png16 "$work" -O2 -w -DPNG_ARM_NEON_OPT=0 -I"$prefix/include" -- \
    "$src"/{png,pngerror,pngget,pngmem,pngpread,pngread,pngrio,pngrtran,pngrutil,pngset,pngtrans,pngwio,pngwrite,pngwtran,pngwutil}.c
  web_pc "$prefix" libpng 1.6.39 "-I\${includedir}" -lpng16 zlib
}

# FreeType's own CMake build, reading compressed fonts through our zlib
# (its bundled copy would clash with it at the link) and nothing else.
web_build_freetype() {
  local src="$1" prefix="$2" work="$3"
  emcmake cmake -G Ninja -S "$src" -B "$work/freetype" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >/dev/null
  cmake --build "$work/freetype" >/dev/null
  cmake --install "$work/freetype" >/dev/null
}

# HarfBuzz as its one-file build, with the FreeType functions the game uses.
web_build_harfbuzz() {
  local src="$1" prefix="$2" work="$3"
  web_archive "$prefix" harfbuzz "$work" -O2 -w -std=c++11 -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 \
    -I"$prefix/include/freetype2" -- "$src/src/harfbuzz.cc"
  mkdir -p "$prefix/include/harfbuzz"
  cp "$src"/src/hb.h "$src"/src/hb-*.h "$prefix/include/harfbuzz/"
  web_pc "$prefix" harfbuzz 6.0.0 "-I\${includedir}/harfbuzz" -lharfbuzz freetype2
}

# SDL's own CMake build with only what the game uses: video, events and
# timers. Its configure runs one check after another; try-compiling to
# static libraries and handing the compiler's versions down to each check
# spares most of each check's time.
web_build_sdl() {
  local src="$1" prefix="$2" work="$3"
  local off=() o
  for o in AUDIO JOYSTICK HAPTIC HIDAPI POWER THREADS FILESYSTEM SENSOR LOCALE MISC RENDER OPENGL OPENGLES SYSTEM_ICONV TEST; do
    off+=("-DSDL_$o=OFF")
  done
  emcmake cmake -G Ninja -S "$src" -B "$work/sdl" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON "${off[@]}" \
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY \
    "-DCMAKE_TRY_COMPILE_PLATFORM_VARIABLES=CMAKE_C_COMPILER_VERSION;CMAKE_CXX_COMPILER_VERSION;EMSCRIPTEN_VERSION" \
    >"$work/sdl-configure.log" 2>&1 || {
    tail -30 "$work/sdl-configure.log" >&2
    return 1
  }
  cmake --build "$work/sdl" >/dev/null
  cmake --install "$work/sdl" >/dev/null
}

# Each step in the background with its own log; a failed step shows its log.
web_step() {
  local log="$1"
  shift
  local started=$SECONDS
  if "$@" >"$log" 2>&1; then
    echo "web: $(basename "$log" .log) built in $((SECONDS - started)) s"
  else
    echo "web: building $(basename "$log" .log) failed:" >&2
    tail -40 "$log" >&2
    return 1
  fi
}

web_libraries() {
  local prefix="$1" apt_dir="$2"
  [ -f "$prefix/complete" ] && return 0
  local work
  work="$(mktemp -d)"
  local started=$SECONDS
  echo "web: building the libraries into $prefix (once for these versions)"
  web_fetch_sources "$apt_dir" "$work/src" || {
    rm -rf "$work"
    return 1
  }
  local tmp="$prefix.partial"
  rm -rf "$tmp"
  mkdir -p "$tmp/include" "$tmp/lib/pkgconfig"
  local s="$work/src"
  # SDL's long serial configure runs beside the chain zlib, libpng,
  # FreeType, HarfBuzz.
  web_step "$work/SDL2.log" web_build_sdl "$(web_source_dir "$s" libsdl2)" "$tmp" "$work" &
  local sdl_pid=$!
  local chain=0
  web_step "$work/zlib.log" web_build_zlib "$(web_source_dir "$s" zlib)" "$tmp" "$work" &&
    web_step "$work/libpng.log" web_build_libpng "$(web_source_dir "$s" libpng1.6)" "$tmp" "$work" &&
    web_step "$work/FreeType.log" web_build_freetype "$(web_source_dir "$s" freetype)" "$tmp" "$work" &&
    web_step "$work/HarfBuzz.log" web_build_harfbuzz "$(web_source_dir "$s" harfbuzz)" "$tmp" "$work" || chain=1
  local sdl=0
  wait "$sdl_pid" || sdl=1
  rm -rf "$work"
  if [ "$chain" -ne 0 ] || [ "$sdl" -ne 0 ]; then
    rm -rf "$tmp"
    return 1
  fi
  # The prefix is written into the .pc files: build in place, then move.
  sed -i "s|$tmp|$prefix|g" "$tmp"/lib/pkgconfig/*.pc
  touch "$tmp/complete"
  rm -rf "$prefix"
  mv "$tmp" "$prefix"
  # Libraries built for other versions are of no further use.
  local other
  for other in "$(dirname "$prefix")"/libs-*; do
    [ "$other" = "$prefix" ] || rm -rf "$other"
  done
  echo "web: the libraries took $((SECONDS - started)) s"
}
