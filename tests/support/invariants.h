// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the game that no input may break, checked from outside while
// a run goes on: as the game stands between two events, at every present
// (each change of the state is followed by one before the next change), and
// at every random choice. Used by the random-play test and the fuzz target.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/board.h"
#include "tests/support/fake_platform.h"

namespace support {

class Invariants {
 public:
  // Hooks on_present and on_choose of the fake, and between_events, which
  // also calls `also_between` (for a driver that scripts input as it goes).
  void attach(FakePlatform& fake, std::function<void()> also_between = {});

  void at_rest();
  void at_present();
  void at_choice(std::span<const int> list);
  // The run ended with this status; only the exit sequence may end it.
  void at_exit(int status);

  bool ok() const { return broken_.empty(); }
  // The first broken rules, one a line.
  std::string report() const;
  // Said with every broken rule, e.g. "seed 7, event 120".
  std::function<std::string()> where;

  // What the runs went through, so that a test can tell its input reached
  // every corner.
  struct Seen {
    std::int64_t placements[4] = {};  // by game_state
    std::int64_t finished_games[4] = {};
    std::int64_t games_left[4] = {};
    std::int64_t modes_entered = 0;
    std::int64_t exits = 0;
  };
  const Seen& seen() const { return seen_; }

 private:
  struct Snapshot {
    int game_state = 0;
    int player_turn = 1;
    bool opponent_turn = false;
    std::array<int, classic_cells + 1> space{};
    std::array<int, three_player_cells + 1> space_GS1{};
    bool operator==(const Snapshot&) const = default;
  };
  static Snapshot take();
  void check_always(const Snapshot& now);
  void check_change(const Snapshot& before, const Snapshot& now);
  void fail(const std::string& rule);

  std::optional<Snapshot> last_;
  std::vector<std::string> broken_;
  std::size_t dropped_ = 0;
  Seen seen_;
  FakePlatform* fake_ = nullptr;
};

}  // namespace support
