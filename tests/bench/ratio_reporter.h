// SPDX-License-Identifier: GPL-3.0-or-later
// The console report, followed by a table of every measured figure beside
// its floor and the ratio the game aims for. Nothing is asserted: the table
// only says which ratios were met on this run, and says nothing of a figure
// measured too briefly to tell (a smoke run that only proves they start).
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

struct Pairing {
  std::string what;
  std::string figure;  // benchmark name
  std::string floor;   // benchmark name
  // time_ratio: figure's time over floor's; interleaved_ratio: figure's
  // time over its own counter named by floor (seconds, measured between
  // the figure's iterations); memory_difference: peak RSS, MiB.
  enum Kind { time_ratio, interleaved_ratio, memory_difference } kind = time_ratio;
  double target = 0;  // ratio at most, or MiB at most; none when 0
};

class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  // Colour only on a terminal: a log file gets no escape codes.
  explicit RatioReporter(std::vector<Pairing> pairings)
      : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), pairings_(std::move(pairings)) {}
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  struct Figure {
    double seconds = 0;  // real time per iteration
    std::map<std::string, double> counters;
    bool from_median = false;
    double measured_seconds = 0;  // all its iterations together, when not a median
  };
  std::vector<Pairing> pairings_;
  std::map<std::string, Figure> figures_;
};

}  // namespace bench
