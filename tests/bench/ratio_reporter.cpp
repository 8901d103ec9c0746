// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/bench/ratio_reporter.h"

#include <cstdio>

namespace bench {
namespace {

// Less than this of measuring, of a figure or of its floor, tells nothing.
constexpr double shortest_judged_seconds = 0.1;

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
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
    auto figure = figures_.find(p.figure), floor = figures_.find(p.floor);
    if (figure == figures_.end() || floor == figures_.end()) continue;
    if (!header) {
      std::printf("\n%-44s %14s %14s %10s %10s %s\n", "figure against its floor", "figure", "floor", "measured",
                  "target", "");
      header = true;
    }
    const bool judged = figure->second.measured_seconds >= shortest_judged_seconds &&
                        floor->second.measured_seconds >= shortest_judged_seconds;
    auto verdict = [judged](bool met) { return !judged ? "(too brief to judge)" : met ? "met" : "missed"; };
    if (p.kind == Pairing::time_ratio) {
      const double ratio = figure->second.seconds / floor->second.seconds;
      std::printf("%-44s %11.3f ms %11.3f ms %9.3fx %9.2fx %s\n", p.what.c_str(), figure->second.seconds * 1e3,
                  floor->second.seconds * 1e3, ratio, p.target, verdict(ratio <= p.target));
    } else {
      const double a = figure->second.counters["peak_rss_MiB"], b = floor->second.counters["peak_rss_MiB"];
      std::printf("%-44s %10.1f MiB %10.1f MiB %+6.1f MiB %+6.1f MiB %s\n", p.what.c_str(), a, b, a - b, p.target,
                  verdict(a - b <= p.target));
    }
  }
  std::fflush(stdout);
}

}  // namespace bench
