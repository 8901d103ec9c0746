# SPDX-License-Identifier: GPL-3.0-or-later
# What the scripts do as root: directly when run as root, through sudo
# otherwise (asking for a password only on a terminal).

# Whether as_root can run a command.
can_be_root() {
  [ "$(id -u)" -eq 0 ] || { command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; }
}

# Runs the command given as root. sudo drops the environment, so apt's
# settings go on the command line (env NAME=VALUE ...).
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif can_be_root; then
    sudo "$@"
  else
    echo "oxtavel: this needs root, or sudo: $*" >&2
    return 1
  fi
}

# Installs the Debian packages named, when any of them is missing. Installs
# nothing when all are present.
need_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  can_be_root || {
    echo "oxtavel: these Debian packages are missing and cannot be installed without root: ${missing[*]}" >&2
    return 1
  }
  echo "oxtavel: installing ${missing[*]}" >&2
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null &&
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" \
      >/dev/null || {
    echo "oxtavel: could not install: ${missing[*]}" >&2
    return 1
  }
}

# What building the game needs.
build_packages=(cmake make g++ pkg-config libsdl2-dev libpng-dev libfreetype-dev libharfbuzz-dev)
