# SPDX-License-Identifier: GPL-3.0-or-later
# The display numbers a stage's own X server may take, one a line, from a
# random point of the range and round: those of OXTAVEL_TEST_DISPLAYS
# (FIRST-LAST) when a shared host confines the tests to a range, else the
# default range given.
test_displays() {
  local first=$1 last=$2 value="${OXTAVEL_TEST_DISPLAYS:-}"
  if [ -n "$value" ]; then
    if ! [[ "$value" =~ ^([0-9]+)-([0-9]+)$ ]] || [ "${BASH_REMATCH[1]}" -gt "${BASH_REMATCH[2]}" ]; then
      echo "OXTAVEL_TEST_DISPLAYS=$value is not a range FIRST-LAST such as 200-299" >&2
      return 2
    fi
    first=${BASH_REMATCH[1]} last=${BASH_REMATCH[2]}
  fi
  local count=$((last - first + 1)) i
  local start=$((RANDOM % count))
  for ((i = 0; i < count; i++)); do echo $((first + (start + i) % count)); done
}
