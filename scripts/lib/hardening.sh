# SPDX-License-Identifier: GPL-3.0-or-later
# Whether a built program has the hardening a distribution builds with
# (cmake/hardening.cmake), by Debian's hardening-check (devscripts), whose
# report it prints. Stack protector, FORTIFY, PIE, RELRO and BIND_NOW must
# be "yes". Of the other two, hardening-check sees only part on Debian 12:
# stack-clash probes exist only in functions whose frame passes a page, and
# the game has none; and the linker drops the IBT/SHSTK note because Debian
# 12's own start files (Scrt1.o, crti.o, crtn.o) lack it. For those two, the
# debug information tells that each of the game's compile units was built
# with the flag. A program for another architecture (ARCH, by default this
# machine's) is checked for that one's measures (debian/rules adds them):
# arm64 has branch protection for control flow, armhf none of its own.
#   check_hardening PROGRAM DEBUG_FILE [ARCH]
check_hardening() {
  local program="$1" debug="$2" arch="${3:-$(dpkg --print-architecture)}" report check flag units without flags
  case "$arch" in
    amd64) flags=(-fstack-clash-protection -fcf-protection) ;;
    arm64) flags=(-fstack-clash-protection -mbranch-protection=standard) ;;
    armhf) flags=(-fstack-clash-protection) ;;
    *) flags=() ;;
  esac
  report="$(hardening-check "$program" 2>&1)" || true
  sed 's/^/  /' <<<"$report"
  for check in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
    "Read-only relocations" "Immediate binding"; do
    grep -q "^ $check: yes" <<<"$report" || {
      echo "hardening: $program: \"$check\" is not yes" >&2
      return 1
    }
  done
  units="$(readelf --debug-dump=info "$debug" 2>/dev/null | grep 'DW_AT_producer.*GNU C++')"
  [ -n "$units" ] || {
    echo "hardening: $debug holds no C++ compile unit's flags" >&2
    return 1
  }
  for flag in "${flags[@]}"; do
    without="$(grep -vc -- " $flag" <<<"$units" || true)"
    [ "$without" -eq 0 ] || {
      echo "hardening: $without of the program's $(wc -l <<<"$units") compile units lack $flag" >&2
      return 1
    }
  done
  [ ${#flags[@]} -eq 0 ] ||
    echo "  and each of its $(wc -l <<<"$units") C++ compile units built with ${flags[*]}"
}
