// SPDX-License-Identifier: GPL-3.0-or-later
// Oxtavel's benchmarks: each figure beside its floor in one run, at full HD
// and 4K, on a private Xvfb screen (the production platform) and, where it
// helps to see the game's own work, on the test fake. A table of ratios
// closes the report. `--benchmark_filter` picks; nothing is asserted.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tests/bench/game_bench.h"
#include "tests/bench/ratio_reporter.h"
#include "tests/bench/sessions.h"
#include "tests/bench/startup_bench.h"
#include "tests/bench/xvfb.h"

namespace {

using bench::Binding;
using platform::Size;

std::string text(Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }
std::string text(Binding b) { return b == Binding::sdl ? "xvfb" : "fake"; }

using GameBench = void (*)(benchmark::State&, Binding, Size);

// The lambda copies fn, b and s because it runs only inside RunSpecifiedBenchmarks, after the
// loops in main() are over. Real time is measured since part of a present's work is done by the X
// server, another process, which this one's CPU time would leave out.
benchmark::internal::Benchmark* add(const std::string& name, GameBench fn, Binding b, Size s) {
  return benchmark::RegisterBenchmark(name.c_str(), [fn, b, s](benchmark::State& st) { fn(st, b, s); })
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize takes the flags it knows out of argv, so whatever is left over is unknown and ends
  // the run before anything is registered.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const std::vector<Size> main_sizes{{1920, 1080}, {3840, 2160}};
  // The pass and its floor also at these, for the plot against screen size.
  const std::vector<Size> plot_sizes{{1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
  std::vector<bench::Pairing> pairings;

  for (Binding b : {Binding::sdl, Binding::fake}) {
    for (Size s : plot_sizes) {
      // On Xvfb at full HD this is "/xvfb/1920x1080", so the benchmark is
      // menu_pass/xvfb/1920x1080. The reporter looks figures up by these exact names and leaves
      // out a row when one is not found, so a name changed in add() must change in its pairing
      // too.
      const std::string at = std::string("/").append(text(b)).append("/").append(text(s));
      add("menu_pass" + at, bench::menu_pass, b, s);
      if (b == Binding::sdl) {
        add("menu_pass_floor" + at, bench::menu_pass_floor, b, s);
        pairings.push_back({"menu pass / 2 presents at " + text(s), "menu_pass" + at, "menu_pass_floor" + at,
                            bench::Pairing::time_ratio, 1.05});
        // The third field is a counter's name here, not a benchmark's. menu_pass sets that counter
        // on the real display only, so the pairing belongs inside this branch.
        pairings.push_back({"menu pass / 2 presents between at " + text(s), "menu_pass" + at, bench::interleaved_floor,
                            bench::Pairing::interleaved_ratio, 1.05});
      }
      bool main = false;
      for (Size m : main_sizes) main = main || (m.width == s.width && m.height == s.height);
      if (!main) continue;
      add("board_redraw" + at, bench::board_redraw, b, s);
      if (b == Binding::sdl) {
        add("board_redraw_floor" + at, bench::board_redraw_floor, b, s);
        pairings.push_back({"4x4 redraw, 15 marks / its presents at " + text(s), "board_redraw" + at,
                            "board_redraw_floor" + at, bench::Pairing::time_ratio});
      }
      add("end_message" + at, bench::end_message, b, s);
      add("one_mark" + at, bench::one_mark, b, s);
    }
  }

  for (Size s : main_sizes) {
    const std::string at = std::string("/").append(text(s));
    for (auto [name, program, frame] : {std::tuple{"startup/game", OXTAVEL_GAME, 2},
                                        std::tuple{"startup/minimal_window", OXTAVEL_MINIMAL_WINDOW, 1}}) {
      const std::string path = program;
      const int f = frame;
      // With manual time the library counts what the benchmark reports for each iteration. The
      // count is fixed at ten, so the library does not start extra processes to find one.
      benchmark::RegisterBenchmark((name + at).c_str(),
                                   [path, f, s](benchmark::State& st) { bench::process_start(st, path, f, s); })
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(10);
    }
    pairings.push_back({"start-up to menu frame / minimal at " + text(s), "startup/game" + at,
                        "startup/minimal_window" + at, bench::Pairing::time_ratio, 1.5});
    pairings.push_back({"peak RSS game - minimal at " + text(s), "startup/game" + at, "startup/minimal_window" + at,
                        bench::Pairing::memory_difference, 15.0});
  }

  bench::RatioReporter reporter(pairings);
  // The result is the number of benchmarks the filter matched, so a filter that matches none gives
  // exit status 1.
  const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Ending the session shuts down its SDL display, which must happen while the X server behind it
  // still runs.
  bench::end_session();
  bench::stop_all_xvfb();
  return ran > 0 ? 0 : 1;
}
