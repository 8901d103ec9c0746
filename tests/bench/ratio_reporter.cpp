// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/bench/ratio_reporter.h"

#include <cstdio>

namespace bench {
namespace {

// A figure is judged when it is the median of repetitions, or when one run
// measured it for this long at least; less tells nothing.
constexpr double shortest_judged_seconds = 0.1;

// Whether a run measured anything. Google Benchmark 1.8 replaced the run's
// error_occurred by skipped, which covers a run skipped on purpose as well
// as one that failed.
template <typename R>
bool measured(const R& run) {
  if constexpr (requires { run.skipped; })
    return !run.skipped;
  else
    return !run.error_occurred;
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (!measured(run)) continue;
    const std::string name = run.run_name.function_name;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type == Run::RT_Aggregate && !median) continue;
    Figure& f = figures_[name];
    if (run.run_type == Run::RT_Iteration)
      f.measured_seconds += static_cast<double>(run.iterations) * run.GetAdjustedRealTime() /
                            benchmark::GetTimeUnitMultiplier(run.time_unit);
    // With repetitions the median stands for them all.
    if (f.from_median && !median) continue;
    f.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    f.from_median = median;
    f.counters.clear();
    for (const auto& [key, counter] : run.counters) f.counters[key] = counter.value;
  }
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  bool header = false;
  for (const Pairing& p : pairings_) {
    auto figure = figures_.find(p.figure);
    // An interleaved floor lies in the figure's own counters, so the figure stands in for it in
    // the lookup and in the test of length below.
    auto floor = p.kind == Pairing::interleaved_ratio ? figure : figures_.find(p.floor);
    if (figure == figures_.end() || floor == figures_.end()) continue;
    if (p.kind == Pairing::interleaved_ratio && !figure->second.counters.contains(p.floor)) continue;
    if (!header) {
      std::printf("\n%-44s %14s %14s %10s %10s %s\n", "figure against its floor", "figure", "floor", "measured",
                  "target", "");
      header = true;
    }
    auto long_enough = [](const Figure& f) { return f.from_median || f.measured_seconds >= shortest_judged_seconds; };
    const bool judged = long_enough(figure->second) && long_enough(floor->second);
    const bool memory = p.kind == Pairing::memory_difference;
    char target[32] = "none";
    if (p.target != 0) std::snprintf(target, sizeof target, memory ? "%+.1f MiB" : "%.2fx", p.target);
    // The order matters: without a target there is no verdict at all, and a brief run is never
    // called met or missed.
    auto verdict = [judged, &p](bool met) {
      return p.target == 0 ? "" : !judged ? "(too brief to judge)" : met ? "met" : "missed";
    };
    if (!memory) {
      // Both sides are seconds per iteration, whatever unit the benchmark prints: 2.08 ms over
      // 2.00 ms is 1.040x, which meets a target of 1.05.
      const double floor_seconds =
          p.kind == Pairing::time_ratio ? floor->second.seconds : figure->second.counters[p.floor];
      const double ratio = figure->second.seconds / floor_seconds;
      std::printf("%-44s %11.3f ms %11.3f ms %9.3fx %10s %s\n", p.what.c_str(), figure->second.seconds * 1e3,
                  floor_seconds * 1e3, ratio, target, verdict(ratio <= p.target));
    } else {
      // Memory is compared by difference, not ratio: 48 MiB against 35 gives +13.0 MiB, within a
      // target of 15.
      const double a = figure->second.counters["peak_rss_MiB"], b = floor->second.counters["peak_rss_MiB"];
      std::printf("%-44s %10.1f MiB %10.1f MiB %+6.1f MiB %10s %s\n", p.what.c_str(), a, b, a - b, target,
                  verdict(a - b <= p.target));
    }
  }
  std::fflush(stdout);
}

}  // namespace bench
