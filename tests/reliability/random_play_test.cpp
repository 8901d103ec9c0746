// SPDX-License-Identifier: GPL-3.0-or-later
// Long runs of random input against the whole game on the fake platform,
// with the rules of the game checked after every event and every drawing
// step. A failing run names its seed; OXTAVEL_RANDOM_PLAY_SEED=N replays
// that one alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <random>

#include "game/state.h"
#include "tests/support/case_names.h"
#include "tests/support/invariants.h"
#include "tests/support/session.h"

namespace {

using platform::Key;
using platform::Rect;

// Scripts input a little ahead of the game, looking at where it stands:
// clicks on cells, buttons, their very edges, the gaps and anywhere else;
// key-downs with random sets of held keys; bursts that land in one batch
// and input made during the pauses.
class RandomPlayer {
 public:
  RandomPlayer(support::FakePlatform& fake, std::mt19937& random, int budget)
      : fake_(fake), random_(random), budget_(budget) {}

  int scripted() const { return scripted_; }

  void top_up() {
    while (!ahead_.empty() && ahead_.front() <= fake_.now()) ahead_.pop_front();
    while (ahead_.size() < 2 && scripted_ < budget_) {
      const std::int64_t at = std::max(next_ms_, fake_.now());
      script_one(at);
      ahead_.push_back(at);
      ++scripted_;
      next_ms_ = at + gap_ms();
    }
  }

 private:
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }

  std::int64_t gap_ms() {
    const int kind = below(10);
    if (kind < 4) return below(20);   // several events in one batch
    if (kind < 8) return below(700);  // often during a pause
    return 700 + below(2500);         // also during an end-of-game screen
  }

  platform::Point centre(const Rect& r) {
    return {static_cast<int>(std::lround(r.x + r.width / 2)), static_cast<int>(std::lround(r.y + r.height / 2))};
  }

  // Just inside or just outside one edge or corner of the rectangle.
  platform::Point edge(const Rect& r) {
    const int left = static_cast<int>(std::ceil(r.x)), right = static_cast<int>(std::floor(r.x + r.width));
    const int top = static_cast<int>(std::ceil(r.y)), bottom = static_cast<int>(std::floor(r.y + r.height));
    const int out = chance(0.3) ? 1 : 0;
    auto between = [&](int a, int b) { return b > a ? a + below(b - a + 1) : a; };
    switch (below(5)) {
      case 0: return {left - out, between(top, bottom)};
      case 1: return {right + out, between(top, bottom)};
      case 2: return {between(left, right), top - out};
      case 3: return {between(left, right), bottom + out};
      default: return {chance(0.5) ? left - out : right + out, chance(0.5) ? top - out : bottom + out};
    }
  }

  // Half way between a cell and its right or lower neighbour.
  platform::Point gap(const ui::Layout& l, bool three_player) {
    const int side = three_player ? 4 : 3;
    const Rect* cells = three_player ? l.Space_GS1.data() : l.Space.data();
    const int n = 1 + below(side * side);
    const Rect& a = cells[n];
    const bool across = chance(0.5);
    if (across && n % side != 0) {
      const Rect& b = cells[n + 1];
      return {static_cast<int>(std::lround((a.x + a.width + b.x) / 2)), centre(a).y};
    }
    if (!across && n + side <= side * side) {
      const Rect& b = cells[n + side];
      return {centre(a).x, static_cast<int>(std::lround((a.y + a.height + b.y) / 2))};
    }
    return edge(a);
  }

  platform::Point click_target() {
    const State& s = state();
    const ui::Layout& l = s.layout;
    const int w = s.window_width, h = s.window_height;
    const bool in_menu = s.game_state == menu_state;
    const bool three_player = s.game_state == three_player_state;
    const int kind = below(100);
    if (kind < 40) {
      if (in_menu) {
        const Rect* buttons[] = {&l.play, &l.play_three_mode, &l.play_local_mode};
        return centre(*buttons[below(3)]);
      }
      // Mostly a free cell, so that games get played to their end.
      const std::vector<int>& free = three_player ? s.Available_list_GS1 : s.Available_list;
      const int cell = !free.empty() && chance(0.85)
                           ? free[static_cast<std::size_t>(below(static_cast<int>(free.size())))]
                           : 1 + below(three_player ? three_player_cells : classic_cells);
      return centre(three_player ? l.Space_GS1[static_cast<std::size_t>(cell)]
                                 : l.Space[static_cast<std::size_t>(cell)]);
    }
    if (kind < 55) {
      const std::vector<const Rect*> rects = {&l.close,
                                              &l.play,
                                              &l.play_three_mode,
                                              &l.play_local_mode,
                                              &l.Space_BG,
                                              &l.Space_BG_GS1,
                                              &l.rect,
                                              &l.Space[static_cast<std::size_t>(1 + below(classic_cells))],
                                              &l.Space_GS1[static_cast<std::size_t>(1 + below(three_player_cells))]};
      return edge(*rects[static_cast<std::size_t>(below(static_cast<int>(rects.size())))]);
    }
    if (kind < 67) return gap(l, chance(0.5));
    if (kind < 70 && !in_menu) return centre(l.close);
    if (kind < 95) return {below(w), below(h)};
    const int xs[] = {-1, 0, w - 1, w}, ys[] = {-1, 0, h - 1, h};
    return {xs[below(4)], ys[below(4)]};
  }

  void press_keys(std::int64_t at) {
    std::vector<Key> keys;
    switch (below(10)) {
      case 0:
      case 1:
      case 2:
      case 3: break;
      case 4:
      case 5:
      case 6: keys.push_back(Key::LeftShift); break;
      case 7:
      case 8: keys.push_back(Key::RightShift); break;
      default: keys.insert(keys.end(), {Key::LeftShift, Key::RightShift});
    }
    // Escape in the menu ends the run; let it come now and then only.
    if (chance(state().game_state == menu_state ? 0.01 : 0.05)) keys.push_back(Key::Escape);
    const int weights[] = {20, 55, 15, 10};
    int digits = 0;
    for (int roll = below(100); roll >= weights[digits]; roll -= weights[digits]) ++digits;
    for (int i = 0; i < digits; ++i) keys.push_back(static_cast<Key>(static_cast<int>(Key::Digit1) + below(9)));
    // Usually exactly this set; sometimes on top of what is still held.
    if (chance(0.8)) fake_.release_all(at);
    // One key-down per key, all held by the time the first is handled; an
    // empty set stands for a key the game does not look at.
    if (keys.empty()) fake_.press(at, {});
    for (Key k : keys) fake_.press(at, {k});
    // Released again before it may be handled, as during a pause.
    if (chance(0.15)) fake_.release_all(at + below(300));
  }

  void script_one(std::int64_t at) {
    const int kind = below(100);
    if (kind < 55) {
      const platform::Point p = click_target();
      fake_.click(at, p.x, p.y);
    } else if (kind < 92) {
      press_keys(at);
    } else if (kind < 96) {
      fake_.move_pointer(at, below(state().window_width), below(state().window_height));
      fake_.other_event(at);
    } else {
      fake_.release_all(at);
    }
  }

  support::FakePlatform& fake_;
  std::mt19937& random_;
  int budget_;
  int scripted_ = 0;
  std::int64_t next_ms_ = 10;
  std::deque<std::int64_t> ahead_;
};

struct Totals {
  support::Invariants::Seen seen;
  void add(const support::Invariants::Seen& s) {
    for (int m = 0; m < 4; ++m) {
      seen.placements[m] += s.placements[m];
      seen.finished_games[m] += s.finished_games[m];
      seen.games_left[m] += s.games_left[m];
    }
    seen.modes_entered += s.modes_entered;
    seen.exits += s.exits;
  }
};

// One seed: inputs until the budget is spent. Leaving the menu by Escape or
// the close button ends a run; the next one starts afresh with the same
// stream of random numbers. Returns what broke, empty if nothing did.
std::string play(std::uint32_t seed, platform::Size display, int inputs, Totals& totals) {
  std::mt19937 random(seed);
  int done = 0;
  for (int run = 0; done < inputs; ++run) {
    support::Session session(display);
    session.fake.keep_frames(false);
    session.fake.seed(static_cast<std::uint32_t>(random()));
    RandomPlayer player(session.fake, random, inputs - done);
    support::Invariants invariants;
    invariants.where = [&] {
      return "seed " + std::to_string(seed) + ", run " + std::to_string(run) + ", input " +
             std::to_string(done + player.scripted());
    };
    invariants.attach(session.fake, [&] { player.top_up(); });
    std::optional<int> status;
    try {
      status = session.run();
    } catch (const std::exception& e) {
      return "seed " + std::to_string(seed) + ": " + e.what() + "\n" + invariants.report();
    }
    if (status) {
      invariants.at_exit(*status);
      // No quit events here: the only ways out are the menu's.
      if (state().game_state != menu_state)
        return "seed " + std::to_string(seed) + ": the program ended outside the menu\n" + invariants.report();
    }
    totals.add(invariants.seen());
    if (!invariants.ok()) return invariants.report();
    if (player.scripted() == 0) return "seed " + std::to_string(seed) + ": a run took no input";
    done += player.scripted();
  }
  return {};
}

int env_int(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

struct Case {
  const char* name;
  platform::Size display;
  friend void PrintTo(const Case& c, std::ostream* out) { *out << support::size_name(c.display); }
};

class RandomPlay : public testing::TestWithParam<Case> {};

TEST_P(RandomPlay, KeepsEveryRuleAfterEveryEvent) {
  const int one_seed = env_int("OXTAVEL_RANDOM_PLAY_SEED", -1);
  const int seeds = env_int("OXTAVEL_RANDOM_PLAY_SEEDS", 30);
  const int inputs = env_int("OXTAVEL_RANDOM_PLAY_INPUTS", 300);
  Totals totals;
  const int first = one_seed >= 0 ? one_seed : 1;
  const int last = one_seed >= 0 ? one_seed : seeds;
  for (int seed = first; seed <= last; ++seed) {
    const std::string broken = play(static_cast<std::uint32_t>(seed), GetParam().display, inputs, totals);
    ASSERT_TRUE(broken.empty()) << broken << "replay with OXTAVEL_RANDOM_PLAY_SEED=" << seed
                                << " --gtest_filter=*RandomPlay*" << GetParam().name << "*";
  }
  if (one_seed >= 0) return;
  // The input reached every corner: games played, finished and left in
  // every mode, and the program ended from the menu.
  const support::Invariants::Seen& seen = totals.seen;
  for (int mode = 1; mode <= 3; ++mode) {
    EXPECT_GT(seen.placements[mode], 0) << "mode " << mode;
    EXPECT_GT(seen.finished_games[mode], 0) << "mode " << mode;
    EXPECT_GT(seen.games_left[mode], 0) << "mode " << mode;
  }
  EXPECT_GT(seen.exits, 0);
  std::printf("placements %lld/%lld/%lld, finished %lld/%lld/%lld, left %lld/%lld/%lld, exits %lld\n",
              static_cast<long long>(seen.placements[1]), static_cast<long long>(seen.placements[2]),
              static_cast<long long>(seen.placements[3]), static_cast<long long>(seen.finished_games[1]),
              static_cast<long long>(seen.finished_games[2]), static_cast<long long>(seen.finished_games[3]),
              static_cast<long long>(seen.games_left[1]), static_cast<long long>(seen.games_left[2]),
              static_cast<long long>(seen.games_left[3]), static_cast<long long>(seen.exits));
}

// A plain 4:3 screen, one whose layout values are all fractional, and one
// in portrait.
INSTANTIATE_TEST_SUITE_P(Displays, RandomPlay,
                         testing::Values(Case{"Landscape", {320, 240}}, Case{"Fractional", {333, 211}},
                                         Case{"Portrait", {240, 320}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
