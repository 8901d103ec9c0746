# SPDX-License-Identifier: GPL-3.0-or-later
# Building for another Linux architecture than this machine's (arm64 or
# armhf on amd64), with Debian's cross toolchains and the -dev packages of
# that architecture installed beside this machine's own (multiarch), and
# running what was built under qemu-user. The kernel may not know foreign
# programs (binfmt_misc), so the emulator is always named in front of them.
# Nothing installed for this machine is ever removed to make room.

# The architectures there is a cross build for.
cross_architectures=(arm64 armhf)

# cross_triplet ARCH: the GNU triplet of ARCH, which names its compilers,
# its pkg-config and its library folder.
cross_triplet() {
  case "$1" in
    arm64) echo aarch64-linux-gnu ;;
    armhf) echo arm-linux-gnueabihf ;;
    *)
      echo "oxtavel: no cross build for $1 (there is one for ${cross_architectures[*]})" >&2
      return 1
      ;;
  esac
}

# cross_emulator ARCH: the qemu-user program that runs ARCH's programs here.
cross_emulator() {
  case "$1" in
    arm64) echo /usr/bin/qemu-aarch64-static ;;
    armhf) echo /usr/bin/qemu-arm-static ;;
    *) cross_triplet "$1" >/dev/null ;;
  esac
}

# cross_machine ARCH: the machine readelf -h names in ARCH's programs.
cross_machine() {
  case "$1" in
    arm64) echo AArch64 ;;
    armhf) echo ARM ;;
    *) cross_triplet "$1" >/dev/null ;;
  esac
}

# cross_toolchain_file ARCH: CMake's toolchain file for ARCH.
cross_toolchain_file() {
  local triplet
  triplet="$(cross_triplet "$1")" || return 1
  echo "$OXTAVEL_ROOT/cmake/$triplet-toolchain.cmake"
}

# need_foreign_architecture ARCH: dpkg installs packages of ARCH beside this
# machine's own. The package lists of ARCH come with the next update, which
# need_packages runs before it installs anything.
need_foreign_architecture() {
  dpkg --print-foreign-architectures | grep -qxF "$1" && return 0
  can_be_root || {
    echo "oxtavel: dpkg lacks the architecture $1, which cannot be added without root" >&2
    return 1
  }
  echo "oxtavel: adding $1 to dpkg's architectures" >&2
  as_root dpkg --add-architecture "$1"
}

# need_cross_toolchain ARCH: ARCH known to dpkg, and its compilers.
need_cross_toolchain() {
  need_foreign_architecture "$1"
  need_packages "crossbuild-essential-$1"
}

# need_cross_test_packages ARCH: what the test build for ARCH links (the
# game's libraries and GoogleTest, for ARCH) and ARCH's pkg-config
# (pkgconf:ARCH gives TRIPLET-pkg-config; the program it runs stays this
# machine's). The build tools themselves are this machine's.
need_cross_test_packages() {
  cross_triplet "$1" >/dev/null || return 1
  need_cross_toolchain "$1"
  local p foreign=()
  for p in "${build_packages[@]}"; do
    case "$p" in
      *-dev) foreign+=("$p:$1") ;;
    esac
  done
  need_packages cmake make python3 qemu-user-static "${foreign[@]}" "pkgconf:$1" "zlib1g-dev:$1" "libgtest-dev:$1" \
    "libgmock-dev:$1"
}

# need_foreign_build_packages ARCH: what dpkg-buildpackage --host-arch ARCH
# needs for the tree TREE (by default this one): the cross toolchain, and
# debian/control's Build-Depends resolved for ARCH (dpkg-checkbuilddeps
# says what is unmet; apt-get build-dep installs it).
need_foreign_build_packages() {
  local tree="${2:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}" unmet
  need_cross_toolchain "$1"
  need_packages dpkg-dev debhelper
  unmet="$(cd "$tree" && dpkg-checkbuilddeps -a "$1" 2>&1)" && return 0
  unmet="${unmet##*Unmet build dependencies: }"
  can_be_root || {
    echo "oxtavel: the build dependencies for $1 are missing and cannot be installed without root: $unmet" >&2
    return 1
  }
  echo "oxtavel: installing the build dependencies for $1: $unmet" >&2
  apt_waiting update -qq && apt_waiting build-dep -y -qq --no-install-recommends --no-remove -a "$1" "$tree" || {
    echo "oxtavel: could not install the build dependencies for $1" >&2
    return 1
  }
}

# native_packages: each package installed for this machine's architecture
# (or for all), one NAME:ARCH a line, sorted; what a foreign install must
# leave in place.
native_packages() {
  local native
  native="$(dpkg --print-architecture)"
  dpkg-query -W -f='${Package} ${Architecture} ${db:Status-Status}\n' |
    awk -v native="$native" '$3 == "installed" && ($2 == native || $2 == "all") { print $1 ":" $2 }' | sort
}
