# SPDX-License-Identifier: GPL-3.0-or-later
# Debian source packages by pinned version, for the builds that make their
# own libraries (the browser's, Windows'). A pin is NAME=VERSION. A point
# release drops the versions it replaces from the suite, so a pin that the
# suite, its -updates or its -security no longer serves gives way to the
# newest version they serve now, said in one line: Debian moving on never
# fails a run. Every function that reads the archive takes APT_DIR, a
# folder of apt's own lists and cache, so the machine's apt configuration
# and state stay as they are.

# debian_suite [OS_RELEASE]: the codename of the Debian release this runs
# on (bookworm, trixie), from /etc/os-release (or the file given), whose
# pins the builds take (pins_SUITE, in scripts/web.d/versions.sh).
debian_suite() {
  local file="${1:-/etc/os-release}" codename
  codename="$(. "$file" 2>/dev/null && echo "${VERSION_CODENAME:-}")"
  if [[ "$codename" =~ ^[a-z]+$ ]] && declare -p "pins_$codename" >/dev/null 2>&1; then
    echo "$codename"
    return 0
  fi
  local pinned
  pinned="$(compgen -A variable pins_ | sed 's/^pins_//' | tr '\n' ' ')"
  echo "debian sources: no pins for this system's release (\"${codename:-none}\" in $file);" \
    "pinned are Debian's ${pinned% }" >&2
  return 1
}

# debian_pins SUITE NAME...: the pins (NAME=VERSION) of the source packages
# named, from pins_SUITE, one a line.
debian_pins() {
  local suite="$1" name pin found
  shift
  declare -p "pins_$suite" >/dev/null 2>&1 || {
    echo "debian sources: no pins for Debian's $suite" >&2
    return 1
  }
  local pins="pins_${suite}[@]"
  for name in "$@"; do
    found=""
    for pin in "${!pins}"; do
      if [ "${pin%%=*}" = "$name" ]; then found="$pin"; fi
    done
    [ -n "$found" ] || {
      echo "debian sources: no pin for $name in $suite's" >&2
      return 1
    }
    echo "$found"
  done
}

# debian_upstream_version VERSION: the upstream release a Debian version
# packages, without its epoch, Debian revision or repacking marks
# (1:1.3.dfsg+really1.3.1-1+deb13u1 is zlib 1.3.1).
debian_upstream_version() {
  local v="${1#*:}"
  v="${v%-*}"
  v="${v##*really}"
  v="${v%%[+~]*}"
  echo "${v%.dfsg*}"
}

debian_sources_apt() {
  local apt_dir="$1"
  shift
  apt-get -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts="$apt_dir/parts" \
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root "$@"
}

debian_sources_cache() {
  local apt_dir="$1"
  shift
  apt-cache -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts="$apt_dir/parts" \
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" "$@"
}

# debian_sources_update APT_DIR SUITE: reads the source lists of SUITE and
# its -updates and -security suites into APT_DIR. Kept lists stand in when
# the archive cannot be reached, so a folder that has them works offline
# (debian_sources_offline=yes then). apt's update only warns, with status
# 0, about an archive it could not reach: --error-on=any makes that a
# failure.
debian_sources_update() {
  local apt_dir="$1" suite="$2"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  cat >"$apt_dir/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian $suite main
deb-src [signed-by=$keyring] http://deb.debian.org/debian $suite-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $suite-security main
EOF
  # One update at a time over the same lists.
  if (flock 9 && debian_sources_apt "$apt_dir" update -qq --error-on=any) 9>"$apt_dir/update.lock" \
    2>"$apt_dir/update.log"; then
    return 0
  fi
  if compgen -G "$apt_dir/lists/*Sources*" >/dev/null; then
    echo "debian sources: could not refresh the lists of $suite; using those read before" >&2
    debian_sources_offline=yes
    return 0
  fi
  echo "debian sources: no lists of $suite's source packages in $apt_dir, and deb.debian.org cannot be reached" \
    "to read them (apt's words in $apt_dir/update.log)" >&2
  return 1
}

# debian_sources_served APT_DIR NAME VERSION: whether the archive hands
# out that version's .dsc (a mirror may list a version and lack its files).
# Without the archive, the lists read before are taken at their word.
debian_sources_served() {
  local apt_dir="$1" uri
  [ "${debian_sources_offline:-}" != yes ] || return 0
  uri="$(debian_sources_apt "$apt_dir" source --print-uris -qq "$2=$3" 2>/dev/null |
    sed -n "s/^'\([^']*\.dsc\)' .*/\1/p")"
  [ -n "$uri" ] && mkdir -p "$apt_dir/probe" &&
    /usr/lib/apt/apt-helper -o APT::Sandbox::User=root download-file "$uri" "$apt_dir/probe/$2.dsc" \
      >/dev/null 2>&1
}

# Prints the versions given, one a line, the newest first.
debian_sources_newest_first() {
  local sorted=() v i
  for v in "$@"; do
    i=${#sorted[@]}
    while [ "$i" -gt 0 ] && dpkg --compare-versions "$v" gt "${sorted[i - 1]}"; do
      sorted[i]="${sorted[i - 1]}"
      i=$((i - 1))
    done
    sorted[i]="$v"
  done
  [ ${#sorted[@]} -eq 0 ] || printf '%s\n' "${sorted[@]}"
}

# debian_sources_version APT_DIR NAME=PIN: prints the version to fetch, PIN
# while it is served, otherwise the newest version served, with one line on
# stderr saying so.
debian_sources_version() {
  local apt_dir="$1" name="${2%%=*}" pin="${2#*=}"
  local listed v
  listed="$(debian_sources_cache "$apt_dir" showsrc --only-source "$name" 2>/dev/null |
    sed -n 's/^Version: //p' | sort -u)"
  if grep -qxF -- "$pin" <<<"$listed" && debian_sources_served "$apt_dir" "$name" "$pin"; then
    echo "$pin"
    return 0
  fi
  for v in $(debian_sources_newest_first $listed); do
    [ "$v" = "$pin" ] && continue
    if debian_sources_served "$apt_dir" "$name" "$v"; then
      echo "debian sources: $name $pin is no longer served; taking $v, the newest served now" >&2
      echo "$v"
      return 0
    fi
  done
  echo "debian sources: no version of the source package $name can be fetched" >&2
  return 1
}

# debian_sources_fetch APT_DIR DIR NAME=PIN: unpacks the source package,
# Debian's patches applied, into DIR (as DIR/NAME-UPSTREAM/) and prints the
# version it got. Needs dpkg-dev for dpkg-source.
debian_sources_fetch() {
  local apt_dir="$1" dir="$2" name="${3%%=*}" version
  version="$(debian_sources_version "$apt_dir" "$3")" || return 1
  mkdir -p "$dir"
  if [ "${debian_sources_offline:-}" = yes ]; then
    echo "debian sources: the source package $name $version is needed, and deb.debian.org cannot be reached" \
      "to fetch it" >&2
    return 1
  fi
  (cd "$dir" && debian_sources_apt "$apt_dir" source -qq "$name=$version" >/dev/null 2>"$apt_dir/source-$name.log") || {
    cat "$apt_dir/source-$name.log" >&2
    echo "debian sources: could not fetch $name $version" >&2
    return 1
  }
  echo "$version"
}

# debian_source_dir DIR NAME: the one unpacked folder of the source package
# NAME in DIR.
debian_source_dir() {
  local dirs=("$1/$2"-*/)
  [ -d "${dirs[0]}" ] || {
    echo "oxtavel: no unpacked source of $2 in $1" >&2
    return 1
  }
  echo "${dirs[0]%/}"
}
