# SPDX-License-Identifier: GPL-3.0-or-later
# The libraries of the web build (SDL2, FreeType, HarfBuzz, libpng, zlib),
# from Debian's source packages, built with emcc into a prefix of their own.
# Sourced by scripts/web after versions.sh and scripts/lib/library_build.sh;
# web_libraries PREFIX APT_DIR builds the versions of web_resolve_versions
# unless PREFIX is complete.

# Where the libraries and the test tools are kept, outside the clone.
web_cache_dir() {
  echo "${OXTAVEL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/oxtavel-web}"
}

# The version of each pinned source package (web_libraries) that the
# running release's suite serves (see scripts/lib/debian_sources.sh), as
# NAME=VERSION into web_versions, and the suite into web_suite; the cache
# key is made of these, so a version taken instead of a pin has libraries
# of its own.
web_resolve_versions() {
  local apt_dir="$1" pin version pins
  web_suite="$(debian_suite)" || return 1
  pins="$(debian_pins "$web_suite" "${web_libraries[@]}")" || return 1
  debian_sources_update "$apt_dir" "$web_suite" || return 1
  web_versions=()
  for pin in $pins; do
    version="$(debian_sources_version "$apt_dir" "$pin")" || return 1
    web_versions+=("${pin%%=*}=$version")
  done
}

# The upstream version of the source package NAME taken (web_versions),
# which its .pc file and its notice name.
web_upstream() {
  local source
  for source in "${web_versions[@]}"; do
    if [ "${source%%=*}" = "$1" ]; then
      debian_upstream_version "${source#*=}"
      return 0
    fi
  done
  echo "web: no version of $1 taken" >&2
  return 1
}

# Unpacks the source packages of web_versions into DIR.
web_fetch_sources() {
  local apt_dir="$1" dir="$2" source
  for source in "${web_versions[@]}"; do
    debian_sources_fetch "$apt_dir" "$dir" "$source" >/dev/null || return 1
  done
}

# web_archive PREFIX NAME WORK FLAGS... -- FILES...: see library_archive.
web_archive() {
  library_archive emcc em++ emar "$@"
}

# web_pc PREFIX NAME VERSION CFLAGS LIBS REQUIRES: see library_pc.
web_pc() {
  library_pc "built with emcc for the web build" Requires.private "$@"
}

# Every library is built for size, as bitcode that the game's link
# optimises across (cmake/web.cmake links with -flto too).
web_cflags=(-Oz -flto)

web_build_zlib() {
  local src="$1" prefix="$2" work="$3"
  local version
  version="$(web_upstream zlib)" || return 1
  web_archive "$prefix" z "$work" "${web_cflags[@]}" -w -- "$src"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
  web_pc "$prefix" zlib "$version" "-I\${includedir}" -lz ""
}

web_build_libpng() {
  local src="$1" prefix="$2" work="$3"
  local version
  version="$(web_upstream libpng1.6)" || return 1
  cp "$src/scripts/pnglibconf.h.prebuilt" "$prefix/include/pnglibconf.h"
  cp "$src/png.h" "$src/pngconf.h" "$prefix/include/"
  web_archive "$prefix" png16 "$work" "${web_cflags[@]}" -w -DPNG_ARM_NEON_OPT=0 -I"$prefix/include" -- \
    "$src"/{png,pngerror,pngget,pngmem,pngpread,pngread,pngrio,pngrtran,pngrutil,pngset,pngtrans,pngwio,pngwrite,pngwtran,pngwutil}.c
  web_pc "$prefix" libpng "$version" "-I\${includedir}" "-lpng16 -lz" zlib
}

# FreeType with only what an OpenType font of CFF outlines needs: the
# sfnt tables, the CFF driver with the PostScript helpers it loads, and the
# smooth rasteriser that FT_Outline_Render uses. Built from its module
# sources directly, with its module list and options cut down to those, in
# the headers installed with it.
web_build_freetype() {
  local src="$1" prefix="$2" work="$3"
  local version
  version="$(web_upstream freetype)" || return 1
  local inc="$prefix/include/freetype2"
  mkdir -p "$inc"
  cp -r "$src/include/." "$inc/"
  printf 'FT_USE_MODULE( %s )\n' "FT_Driver_ClassRec, cff_driver_class" "FT_Module_Class, psaux_module_class" \
    "FT_Module_Class, psnames_module_class" "FT_Module_Class, pshinter_module_class" \
    "FT_Module_Class, sfnt_module_class" "FT_Renderer_Class, ft_smooth_renderer_class" \
    >"$inc/freetype/config/ftmodule.h"
  # No compressed, Mac, TrueType-only, bitmap, colour or variable fonts, and
  # no list of glyph names to find characters by (the font has a cmap).
  local option
  for option in FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_MAC_FONTS \
    FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK FT_CONFIG_OPTION_INCREMENTAL FT_CONFIG_OPTION_SVG \
    TT_CONFIG_OPTION_EMBEDDED_BITMAPS TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_BDF \
    TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_BYTECODE_INTERPRETER AF_CONFIG_OPTION_CJK \
    FT_CONFIG_OPTION_ADOBE_GLYPH_LIST; do
    sed -i "s|^#define $option\\b.*|/* #undef $option */|" "$inc/freetype/config/ftoption.h"
  done
  web_archive "$prefix" freetype "$work" "${web_cflags[@]}" -w -DFT2_BUILD_LIBRARY -I"$inc" -- \
    "$src"/src/base/{ftsystem,ftinit,ftdebug,ftbase,ftbbox}.c \
    "$src"/src/{sfnt/sfnt,cff/cff,psaux/psaux,psnames/psnames,pshinter/pshinter,smooth/smooth}.c
  web_pc "$prefix" freetype2 "$version" "-I\${includedir}/freetype2" -lfreetype ""
}

# HarfBuzz as its one-file build, with the FreeType functions the game uses,
# in its smallest configuration (HB_TINY): OpenType shaping without what
# only other kinds of font or other uses of the library need.
web_build_harfbuzz() {
  local src="$1" prefix="$2" work="$3"
  local version
  version="$(web_upstream harfbuzz)" || return 1
  web_archive "$prefix" harfbuzz "$work" "${web_cflags[@]}" -w -std=c++11 -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 \
    -DHB_TINY \
    -I"$prefix/include/freetype2" -- "$src/src/harfbuzz.cc"
  mkdir -p "$prefix/include/harfbuzz"
  cp "$src"/src/hb.h "$src"/src/hb-*.h "$prefix/include/harfbuzz/"
  web_pc "$prefix" harfbuzz "$version" "-I\${includedir}/harfbuzz" -lharfbuzz freetype2
}

# SDL's own CMake build with only what the game uses: video, events and
# timers, no video drivers but the browser's, and no blitters for the kinds
# of surface it never has (1- and 8-bit, 16-bit RGB565, run-length encoded,
# YUV). Its configure runs one
# check after another; try-compiling to
# static libraries and handing the compiler's versions down to each check
# spares most of each check's time.
web_build_sdl() {
  local src="$1" prefix="$2" work="$3"
  local off=() o
  for o in AUDIO JOYSTICK HAPTIC HIDAPI POWER THREADS FILESYSTEM SENSOR LOCALE MISC RENDER OPENGL OPENGLES SYSTEM_ICONV TEST \
    FILE LOADSO CPUINFO DUMMYVIDEO OFFSCREEN DISKAUDIO DUMMYAUDIO; do
    off+=("-DSDL_$o=OFF")
  done
  local flags="${web_cflags[*]} -DNDEBUG ${library_map_flags[*]}" have
  for have in BLIT_0 BLIT_1 BLIT_N_RGB565 RLE YUV; do flags+=" -DSDL_HAVE_$have=0"; done
  emcmake cmake -G Ninja -S "$src" -B "$work/sdl" -DCMAKE_BUILD_TYPE=MinSizeRel "-DCMAKE_C_FLAGS_MINSIZEREL=$flags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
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

# SDL's long serial configure runs beside the chain zlib, libpng,
# FreeType, HarfBuzz.
web_side() {
  local s="$1" tmp="$2" work="$3"
  library_step web "$work/SDL2.log" web_build_sdl "$(debian_source_dir "$s" libsdl2)" "$tmp" "$work"
}

# The prefix is written into the .pc files.
web_relocate() {
  local tmp="$1" prefix="$2"
  sed -i "s|$tmp|$prefix|g" "$tmp"/lib/pkgconfig/*.pc
}

web_libraries() {
  library_prefix web "$@"
}
