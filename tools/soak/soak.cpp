// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real main loop on the fake platform a million times with nothing
// to do, then a thousand complete games (Classic, 3-Player and Local PvP in
// turn, chosen and left through the menu), and prints the resident memory
// before and after. Exits 1 if it grew by more than a page cache's worth.
//   oxtavel_soak [passes] [games]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "game/state.h"
#include "tests/bench/sessions.h"
#include "tests/support/session.h"
#include "ui/layout.h"

namespace {

long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Keeps exactly one input waiting in the fake's script, so that the script
// never grows and never runs dry while work is left.
class Driver {
 public:
  // Steps in only as a pass takes its events, never while a handler runs.
  Driver(support::Session& session, bench::Probe& probe, long passes, long games)
      : s_(session), probe_(probe), passes_left_(passes), games_left_(games) {
    probe_.on_take_events = [this] { step(); };
  }
  ~Driver() { probe_.on_take_events = nullptr; }
  long passes = 0;
  long games = 0;

 private:
  void step() {
    const State& st = state();
    const std::int64_t now = s_.fake.now();
    if (now < due_) return;  // the last input is not in yet
    track_games(st);
    if (passes_left_ > 0) {
      // An idle pass: the pointer moves, no event is made.
      --passes_left_;
      ++passes;
      s_.fake.move_pointer(due_ = now + 1, static_cast<int>(now % 7), 0);
      return;
    }
    if (games_left_ <= 0) return;  // the script runs dry: the run is over
    const ui::Layout& l = st.layout;
    if (st.game_state == menu_state) {
      const platform::Rect* modes[] = {&l.play, &l.play_three_mode, &l.play_local_mode};
      s_.fake.click(due_ = now + 1, *modes[mode_++ % 3]);
      games_in_mode_ = 0;
      return;
    }
    if (games_in_mode_ >= 25) {
      s_.fake.click(due_ = now + 1, l.close);  // back to the menu, next mode
      return;
    }
    const bool three = st.game_state == three_player_state;
    const std::vector<int>& free = three ? st.Available_list_GS1 : st.Available_list;
    const int cell = free[std::uniform_int_distribution<std::size_t>(0, free.size() - 1)(random_)];
    s_.fake.click(due_ = now + 1,
                  three ? l.Space_GS1[static_cast<std::size_t>(cell)] : l.Space[static_cast<std::size_t>(cell)]);
  }

  // A game is over when its board is empty again while the mode stays.
  void track_games(const State& st) {
    const bool three = st.game_state == three_player_state;
    const std::size_t free = three ? st.Available_list_GS1.size() : st.Available_list.size();
    const auto all = static_cast<std::size_t>(three ? three_player_cells : classic_cells);
    if (st.game_state == last_mode_ && st.game_state != menu_state && last_free_ < all && free == all) {
      ++games;
      ++games_in_mode_;
      --games_left_;
    }
    last_mode_ = st.game_state;
    last_free_ = free;
  }

  support::Session& s_;
  bench::Probe& probe_;
  long passes_left_;
  long games_left_;
  std::int64_t due_ = 0;
  int mode_ = 0;
  int games_in_mode_ = 0;
  int last_mode_ = menu_state;
  std::size_t last_free_ = 0;
  std::mt19937 random_{2024};
};

long run(support::Session& session, bench::Probe& probe, long passes, long games, long* done_passes, long* done_games) {
  Driver driver(session, probe, passes, games);
  if (const std::optional<int> status = session.run()) {
    std::fprintf(stderr, "oxtavel_soak: the game ended (status %d) before the soak did\n", *status);
    std::exit(2);
  }
  *done_passes = driver.passes;
  *done_games = driver.games;
  return resident_kib();
}

}  // namespace

int main(int argc, char** argv) {
  const long passes = argc > 1 ? std::atol(argv[1]) : 1000000;
  const long games = argc > 2 ? std::atol(argv[2]) : 1000;
  support::Session session({1920, 1080}, OXTAVEL_ASSETS);
  session.fake.keep_frames(false);
  session.fake.seed(99);
  bench::Probe probe(session.fake, true);
  platform::bind(&probe);
  session.start_up();
  long p = 0, g = 0;
  // A short warm-up first, so that every code path has made its one-time
  // allocations before the figure the end is compared with.
  const long at_start = run(session, probe, 1000, 30, &p, &g);
  std::printf("resident at start: %ld KiB (after start-up, %ld passes and %ld games)\n", at_start, p, g);
  const long after_passes = run(session, probe, passes, 0, &p, &g);
  std::printf("resident after %ld main-loop passes: %ld KiB\n", p, after_passes);
  const long at_end = run(session, probe, 0, games, &p, &g);
  std::printf("resident at end, after %ld complete games: %ld KiB\n", g, at_end);
  const long grown = at_end - at_start;
  std::printf("growth: %+ld KiB\n", grown);
  // Allocator noise is a few pages; a leak per pass or per game is far more.
  return grown > 256 ? 1 : 0;
}
