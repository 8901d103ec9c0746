// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/bench/ratio_reporter.h"

#include <cstdio>

namespace bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const std::string name = run.run_name.function_name;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type == Run::RT_Aggregate && !median) continue;
    Figure& f = figures_[name];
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
    if (p.kind == Pairing::time_ratio) {
      const double ratio = figure->second.seconds / floor->second.seconds;
      std::printf("%-44s %11.3f ms %11.3f ms %9.3fx %9.2fx %s\n", p.what.c_str(), figure->second.seconds * 1e3,
                  floor->second.seconds * 1e3, ratio, p.target, ratio <= p.target ? "met" : "MISSED");
    } else {
      const double a = figure->second.counters["peak_rss_MiB"], b = floor->second.counters["peak_rss_MiB"];
      std::printf("%-44s %10.1f MiB %10.1f MiB %+6.1f MiB %+6.1f MiB %s\n", p.what.c_str(), a, b, a - b, p.target,
                  a - b <= p.target ? "met" : "MISSED");
    }
  }
  std::fflush(stdout);
}

}  // namespace bench
