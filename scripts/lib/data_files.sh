# SPDX-License-Identifier: GPL-3.0-or-later
# The data files the game reads, as a configured build folder lists them
# (cmake/data_files.cmake writes data_files.txt): the scripts take these,
# never whatever else lies in assets/. Sets the array data_files.
read_data_files() {
  local list="$1/data_files.txt"
  data_files=()
  [ -f "$list" ] && mapfile -t data_files <"$list"
  [ ${#data_files[@]} -gt 0 ] || {
    echo "no list of the data files in $list: configure that build first" >&2
    return 1
  }
}
