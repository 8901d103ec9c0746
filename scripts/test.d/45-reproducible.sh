# SPDX-License-Identifier: GPL-3.0-or-later
# The shipped files byte for byte alike from two clones, days apart.
# Two clones of the commit, in folders of other names and depths, each build
# every artifact in turn, with SOURCE_DATE_EPOCH unset; the second round runs
# as Debian's reproducibility checks vary a build: three days later by the
# clock (faketime), in another time zone, locale and umask (for its clone
# too), and in other build paths. Each artifact must come out the same, byte
# for byte.
# An artifact is a function reproducible_NAME CLONE OUT that builds it in
# CLONE as a reader would and copies the files it makes into OUT; its name
# goes into reproducible_artifacts. The Debian package (for this machine,
# and cross-built for arm64 and armhf) and the source archive are built by
# the README's commands, the install of a plain build whose build folder is
# outside the tree by cmake, the Windows zip and installer and the site by
# scripts/windows and scripts/web.
set -euo pipefail
need_packages "${build_packages[@]}" debhelper dpkg-dev git faketime binutils

root="$OXTAVEL_ROOT"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

reproducible_artifacts=(deb deb_arm64 deb_armhf plain source zip setup site)
source "$root/scripts/web.d/libraries.sh"
source "$root/scripts/windows.d/libraries.sh"

# quietly COMMAND...: its output only when it fails.
quietly() {
  "$@" >"$work/quiet.log" 2>&1 || {
    cat "$work/quiet.log" >&2
    echo "45-reproducible: failed: $*" >&2
    return 1
  }
}

# The README's package command, as it stands there; for another
# architecture (ARCH) when one is given, cross-built.
reproducible_deb() {
  local clone="$1" out="$2" arch="${3:-$(dpkg --print-architecture)}" version
  quietly "$clone/scripts/package" ${3:+"$3"}
  version="$(dpkg-parsechangelog -l "$clone/debian/changelog" -S Version)"
  cp "$clone/build-package-$arch/oxtavel_${version}_$arch.deb" \
    "$clone/build-package-$arch/oxtavel-dbgsym_${version}_$arch.deb" "$out/"
}

reproducible_deb_arm64() { reproducible_deb "$1" "$2" arm64; }
reproducible_deb_armhf() { reproducible_deb "$1" "$2" armhf; }

# A plain build and install, as a packager outside Debian's tooling makes it,
# its build folder outside the tree, beside the clone (a name the clone's
# path is no prefix of); the program keeps its debug information.
reproducible_plain() {
  local clone="$1" out="$2" build
  build="$(dirname "$1")/plain-build"
  quietly cmake -S "$clone" -B "$build" -DBUILD_TESTING=OFF
  quietly cmake --build "$build" -j "$(nproc)"
  DESTDIR="$out/plain" quietly cmake --install "$build" --prefix /usr
}

# The source archive, as the README makes it.
reproducible_source() {
  local clone="$1" out="$2" version
  version="$(dpkg-parsechangelog -l "$clone/debian/changelog" -S Version)"
  git -C "$clone" archive --prefix="oxtavel-$version/" -o "$out/oxtavel-$version.tar.gz" HEAD
}

# The Windows zip and the site, as scripts/windows and scripts/web build
# them, over the library caches of stages 60 and 70 (filled here when
# empty). A cache of their own for each clone would build every library
# twice more, minutes on two cores (the Windows ones about three); what a
# cache could leave in them is its paths, so instead nothing either ships
# may hold the path of the clone, of a cache or of a folder mktemp made.
reproducible_zip() {
  local clone="$1" out="$2"
  "$clone/scripts/windows" >/dev/null
  no_build_paths "$clone" "$clone/build-windows/zip"
  cp "$clone"/build-windows/Oxtavel-*-win64.zip "$out/"
}

# The installer, which scripts/windows makes from the zip (after the zip's
# run, a run that builds nothing more).
reproducible_setup() {
  local clone="$1" out="$2"
  "$clone/scripts/windows" >/dev/null
  cp "$clone"/build-windows/Oxtavel-*-win64-setup.exe "$out/"
}

reproducible_site() {
  local clone="$1" out="$2"
  "$clone/scripts/web" >/dev/null
  no_build_paths "$clone" "$clone/build-web/site"
  cp -r "$clone/build-web/site" "$out/site"
}

# no_build_paths CLONE DIR: fails naming the files under DIR that hold the
# path of CLONE, of a library cache or of a temporary folder.
no_build_paths() {
  local clone="$1" dir="$2" found
  found="$(grep -rlaF -e "$clone" -e "$(web_cache_dir)" -e "$(windows_cache_dir)" -e "${TMPDIR:-/tmp}/tmp." "$dir" ||
    true)"
  [ -z "$found" ] || {
    echo "45-reproducible: a path of the build in ${found//$'\n'/ }" >&2
    return 1
  }
}

# What differs, when something does: the entries of two zips,
zip_entries() {
  python3 -c 'import sys, zipfile
for e in zipfile.ZipFile(sys.argv[1]).infolist():
    print(e.filename, e.date_time, oct(e.external_attr >> 16), e.file_size, f"crc {e.CRC:08x}")' "$1"
}

# and the files of two packages.
explain_debs() {
  local a="$1" b="$2" name
  for name in a b; do
    mkdir -p "$work/explain/$name"
    dpkg-deb -R "$([ $name = a ] && echo "$a" || echo "$b")" "$work/explain/$name"
  done
  diff <(dpkg-deb -c "$a") <(dpkg-deb -c "$b") >&2 || true
  diff -rq "$work/explain/a" "$work/explain/b" >&2 || true
  rm -rf "$work/explain"
}

unset SOURCE_DATE_EPOCH
git clone -q "$root" "$work/first/oxtavel"
(umask 0002 && git clone -q "$root" "$work/the/second/one/game-clone")
[ -z "$(git -C "$root" status --porcelain --untracked-files=no)" ] ||
  echo "45-reproducible: the clones hold the last commit, without the changes not committed yet"
mkdir -p "$work/out/first" "$work/out/second"

for artifact in "${reproducible_artifacts[@]}"; do
  "reproducible_$artifact" "$work/first/oxtavel" "$work/out/first"
done
# Anything dated by the clock, to the day even, would differ: every program
# of the second round runs with faketime's clock, three days on. The
# library's settings are faketime's own, taken from it.
mapfile -t later < <(faketime -f +3d env | grep -E '^(LD_PRELOAD|FAKETIME)=')
today="$(date -u +%F)"
for artifact in "${reproducible_artifacts[@]}"; do
  (
    umask 0002
    export TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 LANG=C.UTF-8 "${later[@]}"
    [ "$(date -u +%F)" != "$today" ] || {
      echo "45-reproducible: faketime did not move the clock" >&2
      exit 1
    }
    "reproducible_$artifact" "$work/the/second/one/game-clone" "$work/out/second"
  )
done

(cd "$work/out/first" && find . -type f | sort) >"$work/first.list"
(cd "$work/out/second" && find . -type f | sort) >"$work/second.list"
diff "$work/first.list" "$work/second.list" >&2 || {
  echo "45-reproducible: the two builds made other files" >&2
  exit 1
}
different=0
while read -r file; do
  if cmp -s "$work/out/first/$file" "$work/out/second/$file"; then
    echo "same: $(cd "$work/out/first" && sha256sum "$file")"
  else
    echo "45-reproducible: $file differs between the clones" >&2
    case "$file" in
      *.deb) explain_debs "$work/out/first/$file" "$work/out/second/$file" ;;
      *.tar.gz) diff <(tar -tvzf "$work/out/first/$file") <(tar -tvzf "$work/out/second/$file") >&2 ;;
      *.zip) diff <(zip_entries "$work/out/first/$file") <(zip_entries "$work/out/second/$file") >&2 || true ;;
      *) diff <(strings -a "$work/out/first/$file") <(strings -a "$work/out/second/$file") | head -n 20 >&2 || true ;;
    esac
    different=1
  fi
done <"$work/first.list"
[ "$different" -eq 0 ] || exit 1
