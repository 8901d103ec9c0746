# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages named, when any of them is missing: directly
# as root, through sudo otherwise. Installs nothing when all are present.
need_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
      sudo=(sudo)
    else
      echo "oxtavel: these Debian packages are missing and cannot be installed without root: ${missing[*]}" >&2
      return 1
    fi
  fi
  echo "oxtavel: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq >/dev/null &&
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || {
    echo "oxtavel: could not install: ${missing[*]}" >&2
    return 1
  }
}

# What building the game needs.
build_packages=(cmake make g++ pkg-config libsdl2-dev libpng-dev libfreetype-dev libharfbuzz-dev)
