# SPDX-License-Identifier: GPL-3.0-or-later
# What the builds that make their own libraries (the browser's, Windows')
# share: the compile-and-archive of a library's files, each step with a log
# of its own, and the making of the prefix. A build is named by its TAG
# ("web", "windows"), which starts its log lines and names its steps.
# Both build from the source packages of scripts/web.d/libraries.sh
# (web_fetch_sources) and scripts/lib/debian_sources.sh (debian_source_dir).

# library_archive CC CXX AR PREFIX NAME WORK FLAGS... -- FILES...: compiles
# the C (CC) or C++ (CXX) files in parallel, then archives the objects with
# AR into PREFIX/lib/libNAME.a. Every library is built as released, without
# its asserts (NDEBUG), and with library_map_flags.
library_archive() {
  local cc="$1" cxx="$2" ar="$3" prefix="$4" name="$5" work="$6"
  shift 6
  local flags=(-DNDEBUG "${library_map_flags[@]}")
  while [ "$1" != "--" ]; do
    flags+=("$1")
    shift
  done
  shift
  mkdir -p "$work/$name"
  local src
  for src in "$@"; do printf '%s\0' "$src"; done |
    xargs -0 -P "$(nproc)" -I{} sh -c 'cc="$1" cxx="$2" f="$3"; shift 3; o="$0/$(basename "$f").o"
      case "$f" in *.cc|*.cpp) c="$cxx" ;; *) c="$cc" ;; esac
      exec "$c" "$@" -c "$f" -o "$o"' "$work/$name" "$cc" "$cxx" {} "${flags[@]}"
  "$ar" rcs "$prefix/lib/lib$name.a" "$work/$name"/*.o
}

# library_pc ABOUT FIELD PREFIX NAME VERSION CFLAGS LIBS REQUIRES: writes
# PREFIX/lib/pkgconfig/NAME.pc, the libraries it needs in the field FIELD
# (Requires, or Requires.private).
library_pc() {
  local about="$1" field="$2" prefix="$3" name="$4" version="$5" cflags="$6" libs="$7" requires="$8"
  cat >"$prefix/lib/pkgconfig/$name.pc" <<EOF
prefix=$prefix
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: $name
Description: $name $about
Version: $version
$field: $requires
Cflags: $cflags
Libs: -L\${libdir} $libs
EOF
}

# library_step TAG LOG COMMAND...: runs a step with its own log; a failed
# step shows its log.
library_step() {
  local tag="$1" log="$2"
  shift 2
  local started=$SECONDS
  if "$@" >"$log" 2>&1; then
    echo "$tag: $(basename "$log" .log) built in $((SECONDS - started)) s"
  else
    echo "$tag: building $(basename "$log" .log) failed:" >&2
    tail -40 "$log" >&2
    return 1
  fi
}

# library_prefix TAG PREFIX APT_DIR builds the libraries of web_versions
# into PREFIX unless it is complete already, with the build's functions:
#   TAG_side SRC TMP WORK     the steps beside the chain (SDL's long serial
#                             configure, and what follows it)
#   TAG_build_zlib, TAG_build_libpng, TAG_build_freetype,
#   TAG_build_harfbuzz SRC_DIR TMP WORK   the chain, in that order
#   TAG_relocate TMP PREFIX   writes PREFIX for TMP where the files hold it
# All build into TMP (PREFIX.partial), which becomes PREFIX once complete,
# in a WORK folder of their own, and compile with library_map_flags: what
# the libraries keep of a file's path (__FILE__ in a message, debug
# information) names it from WORK or PREFIX on, so that their bytes are
# the same from any cache and any build.
library_prefix() {
  local tag="$1" prefix="$2" apt_dir="$3"
  [ -f "$prefix/complete" ] && return 0
  # One build at a time in a cache: two (two clones, two stages) would
  # share PREFIX.partial, and each remove what the other built. The one
  # that waited finds the prefix complete.
  local lock
  mkdir -p "$(dirname "$prefix")"
  exec {lock}>"$(dirname "$prefix")/build.lock"
  flock "$lock"
  local status=0
  [ -f "$prefix/complete" ] || library_prefix_locked "$tag" "$prefix" "$apt_dir" || status=$?
  exec {lock}>&-
  return "$status"
}

library_prefix_locked() {
  local tag="$1" prefix="$2" apt_dir="$3"
  local work
  work="$(mktemp -d)"
  local tmp="$prefix.partial"
  library_map_flags=("-ffile-prefix-map=$work/=" "-ffile-prefix-map=$tmp/=")
  local started=$SECONDS
  echo "$tag: building the libraries into $prefix (once for these versions)"
  web_fetch_sources "$apt_dir" "$work/src" || {
    rm -rf "$work"
    return 1
  }
  rm -rf "$tmp"
  mkdir -p "$tmp/include" "$tmp/lib/pkgconfig"
  local s="$work/src"
  "${tag}_side" "$s" "$tmp" "$work" &
  local side_pid=$!
  local chain=0
  library_step "$tag" "$work/zlib.log" "${tag}_build_zlib" "$(debian_source_dir "$s" zlib)" "$tmp" "$work" &&
    library_step "$tag" "$work/libpng.log" "${tag}_build_libpng" "$(debian_source_dir "$s" libpng1.6)" "$tmp" "$work" &&
    library_step "$tag" "$work/FreeType.log" "${tag}_build_freetype" "$(debian_source_dir "$s" freetype)" "$tmp" "$work" &&
    library_step "$tag" "$work/HarfBuzz.log" "${tag}_build_harfbuzz" "$(debian_source_dir "$s" harfbuzz)" "$tmp" "$work" ||
    chain=1
  local side=0
  wait "$side_pid" || side=1
  rm -rf "$work"
  if [ "$chain" -ne 0 ] || [ "$side" -ne 0 ]; then
    rm -rf "$tmp"
    return 1
  fi
  # The prefix is written into what the libraries install: build in place,
  # then move.
  "${tag}_relocate" "$tmp" "$prefix"
  touch "$tmp/complete"
  rm -rf "$prefix"
  mv "$tmp" "$prefix"
  # Libraries built for other versions are of no further use.
  local other
  for other in "$(dirname "$prefix")"/libs-*; do
    [ "$other" = "$prefix" ] || rm -rf "$other"
  done
  echo "$tag: the libraries took $((SECONDS - started)) s"
}
