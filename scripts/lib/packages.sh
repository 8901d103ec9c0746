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
# nothing when all are present. A name counts as present when a package of
# that name is installed for this machine's architecture (or for all), or
# when such a package provides it (pkgconf provides pkg-config); a name
# given as NAME:ARCH counts for that architecture instead. A twin of another
# architecture installed beside it changes nothing either way. An install
# that would remove a package to make room fails instead: the machine may
# be shared, and what else is installed is not the scripts' to take away.
need_packages() {
  local native missing=() p name arch
  native="$(dpkg --print-architecture)"
  local present
  present="$(dpkg-query -W -f='${Package} ${Architecture} ${db:Status-Status} ${Provides}\n' 2>/dev/null |
    awk '$3 == "installed" {
      print $1 ":" $2
      for (i = 4; i <= NF; i++) if ($i !~ /[()]/) { sub(/,$/, "", $i); print $i ":" $2 }
    }')"
  for p in "$@"; do
    name="${p%%:*}" arch="$native"
    [ "$name" = "$p" ] || arch="${p#*:}"
    grep -qxF -e "$name:$arch" -e "$name:all" <<<"$present" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  can_be_root || {
    echo "oxtavel: these Debian packages are missing and cannot be installed without root: ${missing[*]}" >&2
    return 1
  }
  echo "oxtavel: installing ${missing[*]}" >&2
  apt_waiting update -qq && apt_waiting install -y -qq --no-install-recommends --no-remove "${missing[@]}" || {
    echo "oxtavel: could not install: ${missing[*]}" >&2
    return 1
  }
}

# How long apt may wait for another apt or dpkg to let go of its locks.
apt_lock_wait=${OXTAVEL_APT_LOCK_WAIT:-600}

# apt_waiting ARGS...: apt-get ARGS as root, quietly; while another apt
# holds a lock, waits for it (for apt_lock_wait seconds at most) rather
# than fail. apt waits for dpkg's lock itself (DPkg::Lock::Timeout); the
# lists' lock, which `update` takes, it only reports, so that is retried.
apt_waiting() {
  local started=$SECONDS out status
  while :; do
    status=0
    out="$(as_root env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$apt_lock_wait" "$@" 2>&1)" ||
      status=$?
    [ "$status" -ne 0 ] && grep -q 'Could not get lock\|Unable to lock\|Unable to acquire' <<<"$out" &&
      [ $((SECONDS - started)) -lt "$apt_lock_wait" ] || break
    sleep 2
  done
  [ "$status" -eq 0 ] || printf '%s\n' "$out" >&2
  return "$status"
}

# What building the game needs.
build_packages=(cmake make g++ pkg-config libsdl2-dev libpng-dev libfreetype-dev libharfbuzz-dev)
