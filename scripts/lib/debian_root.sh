# SPDX-License-Identifier: GPL-3.0-or-later
# A Debian root of another release, made by mmdebstrap, to run the scripts
# in as on a fresh machine of that release: the release's apt, git and CA
# certificates, nothing more. The root as made is kept in a cache
# (debian_root_cache), and every run unpacks it afresh; the packages that
# runs download there, and apt's lists, are kept beside it, so a later run
# installs from them, and needs the network only to refresh the lists.
# Needs root (mmdebstrap, mounts, chroot).

# debian_root_cache SUITE: where the root of SUITE is kept.
debian_root_cache() {
  local number
  case "$1" in
    bookworm) number=12 ;;
    trixie) number=13 ;;
    *) number="-$1" ;;
  esac
  echo "${XDG_CACHE_HOME:-$HOME/.cache}/oxtavel-debian$number"
}

# How many days a root as made serves before it is made again, so that it
# stays close to what a fresh install of the release is.
debian_root_days=${OXTAVEL_DEBIAN_ROOT_DAYS:-30}

# debian_root_base SUITE CACHE: CACHE/base.tar, the root of SUITE as
# mmdebstrap makes it, with the suite, its -updates and its -security as
# apt's sources; made again when older than debian_root_days and the
# archive can be reached.
debian_root_base() {
  local suite="$1" cache="$2"
  local base="$cache/base.tar"
  if [ -f "$base" ] && [ -z "$(find "$base" -mtime "+$debian_root_days")" ]; then return 0; fi
  mkdir -p "$cache"
  echo "debian root: making a root of Debian's $suite in $cache"
  if mmdebstrap --quiet --variant=apt --include=git,ca-certificates --format=tar "$suite" "$base.partial" \
    "deb http://deb.debian.org/debian $suite main" "deb http://deb.debian.org/debian $suite-updates main" \
    "deb http://deb.debian.org/debian-security $suite-security main" >"$cache/mmdebstrap.log" 2>&1; then
    mv "$base.partial" "$base"
    return 0
  fi
  rm -f "$base.partial"
  if [ -f "$base" ]; then
    echo "debian root: could not make $suite's root again (mmdebstrap's words in $cache/mmdebstrap.log);" \
      "using the one made before"
    return 0
  fi
  tail -20 "$cache/mmdebstrap.log" >&2
  echo "debian root: could not make a root of Debian's $suite (mmdebstrap's words in $cache/mmdebstrap.log)" >&2
  return 1
}

# debian_root_fresh SUITE CACHE: CACHE/run, the kept root of SUITE
# unpacked afresh, with this machine's own CA certificates (the ones added
# locally too, which a network behind a proxy of its own may need) and no
# daemons started by what is installed in it.
debian_root_fresh() {
  local suite="$1" cache="$2"
  local run="$cache/run"
  debian_root_base "$suite" "$cache" || return 1
  rm -rf "$run"
  mkdir -p "$run" "$cache/archives/partial" "$cache/lists/partial"
  tar -xf "$cache/base.tar" -C "$run" || return 1
  printf '#!/bin/sh\nexit 101\n' >"$run/usr/sbin/policy-rc.d"
  chmod 755 "$run/usr/sbin/policy-rc.d"
  if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    cp /usr/local/share/ca-certificates/*.crt "$run/usr/local/share/ca-certificates/"
    chroot "$run" update-ca-certificates >/dev/null 2>&1 || {
      echo "debian root: update-ca-certificates failed in $suite's root" >&2
      return 1
    }
  fi
}

# debian_root_copy CACHE DIR: the files of the clone DIR as they are (the
# committed ones, changed or not, and new ones that git does not ignore)
# into the root's /root/oxtavel.
debian_root_copy() {
  local cache="$1" dir="$2"
  local dest="$cache/run/root/oxtavel"
  mkdir -p "$dest"
  (cd "$dir" && git ls-files -z -co --exclude-standard | while IFS= read -r -d '' f; do
    if [ -e "$f" ] || [ -L "$f" ]; then printf '%s\0' "$f"; fi
  done | tar --null -T - -cf -) | tar -xf - -C "$dest"
}

# debian_root_run CACHE COMMAND...: runs the command in the root CACHE/run
# as a fresh machine would: as root, from /root, in a clean environment,
# with the kept packages and lists as apt's own, in a mount namespace of
# its own whose mounts are private, so none shows outside and none is left
# when it ends. Run in a chroot itself, whose root is no mount point, the
# namespace cannot be made private as a whole: its mounts are unmounted
# again at the end instead.
debian_root_run() {
  local cache="$1"
  shift
  local run="$cache/run" propagation=private
  mountpoint -q / || propagation=unchanged
  cp -L /etc/resolv.conf "$run/etc/resolv.conf"
  cp -L /etc/hosts "$run/etc/hosts"
  unshare --mount --propagation "$propagation" -- bash -euo pipefail -c '
    run="$1" cache="$2"
    shift 2
    mounts=("$run/proc" "$run/sys" "$run/dev" "$run/var/cache/apt/archives" "$run/var/lib/apt/lists")
    mount -t proc proc "$run/proc"
    mount --rbind /sys "$run/sys"
    mount --rbind /dev "$run/dev"
    mount --bind "$cache/archives" "$run/var/cache/apt/archives"
    mount --bind "$cache/lists" "$run/var/lib/apt/lists"
    status=0
    chroot "$run" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@" || status=$?
    umount --recursive --lazy "${mounts[@]}"
    exit "$status"
  ' _ "$run" "$cache" "$@"
}
