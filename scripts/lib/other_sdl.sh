# SPDX-License-Identifier: GPL-3.0-or-later
# The SDL2 libraries that other distributions load the game with: classic
# SDL 2.32 and sdl2-compat over SDL3 (SDL2's ABI, as Fedora, Arch and
# openSUSE ship it), built as shared libraries from Debian 13's source
# packages (their pins are trixie's, in scripts/web.d/versions.sh) into a
# cache outside the clone, ${OXTAVEL_SDL_CACHE:-~/.cache/oxtavel-sdl}. Each
# build is a prefix whose lib/ a game built against Debian 12's SDL 2.26
# loads through LD_LIBRARY_PATH, as a user of such a system loads it.
# Video alone: X11 and Wayland (with libdecor) linked in, as Debian builds
# them; audio and the tests left out. Offline once the cache holds them.

other_sdl_sources=(libsdl2 libsdl3 sdl2-compat)

# What the builds configure against (the system's own libraries), and
# what they build with.
other_sdl_packages=(cmake ninja-build pkg-config dpkg-dev xz-utils g++ libwayland-dev libxkbcommon-dev
  libdecor-0-dev libegl-dev libgl-dev libgles-dev libx11-dev libxext-dev libxcursor-dev libxi-dev libxfixes-dev
  libxrandr-dev libxss-dev)

other_sdl_cache_dir() {
  echo "${OXTAVEL_SDL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/oxtavel-sdl}"
}

# other_sdl_cmake SRC WORK PREFIX OPTIONS...: configures, builds and
# installs one of them with CMake.
other_sdl_cmake() {
  local src="$1" work="$2" prefix="$3"
  shift 3
  cmake -S "$src" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" "$@" && cmake --build "$work" -j "$(nproc)" && cmake --install "$work"
}

other_sdl_build_sdl2() {
  other_sdl_cmake "$1" "$2" "$3" -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL_AUDIO=OFF -DSDL_X11_SHARED=OFF \
    -DSDL_WAYLAND_SHARED=OFF -DSDL_KMSDRM=OFF -DSDL_RPATH=OFF
}

# SDL3's joystick stays: without it the library does not link.
other_sdl_build_sdl3() {
  other_sdl_cmake "$1" "$2" "$3" -DSDL_STATIC=OFF -DSDL_TESTS=OFF -DSDL_TEST_LIBRARY=OFF -DSDL_EXAMPLES=OFF \
    -DSDL_AUDIO=OFF -DSDL_DEPS_SHARED=OFF -DSDL_X11_SHARED=OFF -DSDL_WAYLAND_SHARED=OFF \
    -DSDL_WAYLAND_LIBDECOR_SHARED=OFF -DSDL_KMSDRM=OFF -DSDL_RPATH=OFF -DSDL_INSTALL_DOCS=OFF
}

other_sdl_build_compat() {
  other_sdl_cmake "$1" "$2" "$3" -DSDL2COMPAT_TESTS=OFF -DSDL2COMPAT_INSTALL_CPACK=OFF -DSDL2COMPAT_WERROR=OFF
}

# other_sdl_libraries: builds both into the cache unless they are there for
# the versions served now, and sets other_sdl_prefix to the folder holding
# them (PREFIX/sdl2 and PREFIX/compat, each with its lib/).
other_sdl_libraries() {
  local cache apt_dir pins pin version versions=() key
  cache="$(other_sdl_cache_dir)"
  apt_dir="$cache/apt"
  pins="$(debian_pins trixie "${other_sdl_sources[@]}")" || return 1
  debian_sources_update "$apt_dir" trixie || return 1
  for pin in $pins; do
    version="$(debian_sources_version "$apt_dir" "$pin")" || return 1
    versions+=("${pin%%=*}=$version")
  done
  # Built again for other versions, another compiler or other options.
  key="$({
    printf '%s\n' "${versions[@]}"
    g++ --version | head -1
    cat "${BASH_SOURCE[0]}"
  } | sha256sum | cut -c1-16)"
  other_sdl_prefix="$cache/libs-$key"
  [ -f "$other_sdl_prefix/complete" ] && return 0
  local work tmp="$other_sdl_prefix.partial" started=$SECONDS source
  work="$(mktemp -d)"
  echo "sdl: building SDL 2.32 and sdl2-compat over SDL3 into $other_sdl_prefix (once for these versions)"
  for source in "${versions[@]}"; do
    debian_sources_fetch "$apt_dir" "$work/src" "$source" >/dev/null || {
      rm -rf "$work"
      return 1
    }
  done
  rm -rf "$tmp"
  local s="$work/src" sdl2 sdl3 compat
  sdl2="$(debian_source_dir "$s" libsdl2)" && sdl3="$(debian_source_dir "$s" libsdl3)" &&
    compat="$(debian_source_dir "$s" sdl2-compat)" || {
    rm -rf "$work"
    return 1
  }
  # The two chains side by side.
  library_step sdl "$work/SDL 2.32.log" other_sdl_build_sdl2 "$sdl2" "$work/sdl2" "$tmp/sdl2" &
  local sdl2_pid=$! status=0
  library_step sdl "$work/SDL3.log" other_sdl_build_sdl3 "$sdl3" "$work/sdl3" "$tmp/compat" &&
    library_step sdl "$work/sdl2-compat.log" other_sdl_build_compat "$compat" "$work/compat" "$tmp/compat" ||
    status=1
  wait "$sdl2_pid" || status=1
  rm -rf "$work"
  if [ "$status" -ne 0 ]; then
    rm -rf "$tmp"
    return 1
  fi
  printf '%s\n' "${versions[@]}" >"$tmp/versions"
  touch "$tmp/complete"
  rm -rf "$other_sdl_prefix"
  mv "$tmp" "$other_sdl_prefix"
  # Libraries built for other versions are of no further use.
  local other
  for other in "$cache"/libs-*; do
    [ "$other" = "$other_sdl_prefix" ] || rm -rf "$other"
  done
  echo "sdl: the libraries took $((SECONDS - started)) s"
}
