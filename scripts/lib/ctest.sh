# SPDX-License-Identifier: GPL-3.0-or-later
# CTest over a build folder: a run that finds no test fails, a failure shows
# its output, and each skipped test is named with its reason, which CTest's
# own summary leaves out. Further arguments go to ctest.
run_ctest() {
  local build=$1
  shift
  local status=0
  ctest --test-dir "$build" --no-tests=error --output-on-failure -j "$(nproc)" "$@" || status=$?
  # GoogleTest writes the reason on the line after "file:line: Skipped".
  awk '/^\[ RUN      \] /{name=$4} /: Skipped$/{getline reason; print "skipped: " name ": " reason}' \
    "$build/Testing/Temporary/LastTest.log" 2>/dev/null || true
  return "$status"
}
