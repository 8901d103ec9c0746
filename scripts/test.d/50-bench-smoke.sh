# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks and the soak tool and starts them.
# The benchmarks and the soak tool: built here, with the tests' settings,
# then only started once, very briefly, to prove that they run (the
# benchmarks with their own Xvfb). Nothing is timed or judged: the figures
# are taken by hand (docs/performance.md).
set -euo pipefail
need_packages "${build_packages[@]}" "${test_packages[@]}" xvfb

cmake -S "$OXTAVEL_ROOT" -B "$OXTAVEL_BUILD" "${test_build_settings[@]}" >/dev/null
cmake --build "$OXTAVEL_BUILD" -j "$(nproc)" --target oxtavel_bench oxtavel_soak
# Google Benchmark 1.8 on takes the least time with its unit; before, a
# number of seconds alone.
min_time=0.001
dpkg --compare-versions "$(dpkg-query -W -f='${Version}' libbenchmark-dev)" lt 1.8 || min_time=0.001s
"$OXTAVEL_BUILD/tests/bench/oxtavel_bench" --benchmark_filter='^(menu_pass|menu_pass_floor)/(xvfb|fake)/1280x720/' \
  "--benchmark_min_time=$min_time"
# The soak tool too, a few passes and games only.
"$OXTAVEL_BUILD/tools/soak/oxtavel_soak" 200 3 >/dev/null || {
  status=$?
  # 1 means memory grew, which a run this short cannot tell; 2 or more is a fault.
  [ "$status" -eq 1 ] || exit "$status"
}
