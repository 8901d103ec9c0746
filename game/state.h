// SPDX-License-Identifier: GPL-3.0-or-later
// The program-wide state. There is one of it for the whole run; every
// routine reaches it through state(). Tests make a fresh one per case.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "game/board.h"
#include "platform/font.h"
#include "ui/layout.h"

// Cell codes.
inline constexpr int empty_cell = 0;
inline constexpr int x_mark = 1;
inline constexpr int o_mark = 2;
inline constexpr int a_mark = 3;

// Screen states.
inline constexpr int menu_state = 0;
inline constexpr int three_player_state = 1;
inline constexpr int classic_state = 2;
inline constexpr int local_pvp_state = 3;

struct State {
  int window_width = 0;
  int window_height = 0;
  double font_size = 0;
  std::unique_ptr<platform::Font> display_font;
  ui::Layout layout;

  bool game_over = false;
  int game_state = menu_state;
  int player_turn = 1;
  bool opponent_turn = false;

  // What the board's next showing tells a screen reader, and forgets: the
  // mode of a board afresh, the mark just placed (its code and cell).
  struct BoardNews {
    bool fresh = false;
    int mark = empty_cell;
    int cell = 0;
  } board_news;

  // Cells by number, from 1; index 0 is unused. The free lists hold the
  // numbers of the free cells in ascending order.
  std::array<int, classic_cells + 1> space{};
  std::vector<int> Available_list;
  std::array<int, three_player_cells + 1> space_GS1{};
  std::vector<int> Available_list_GS1;
};

State& state();

// Installs a new State for as long as it lives (main, or one test).
class FreshState {
 public:
  FreshState();
  ~FreshState();
  FreshState(const FreshState&) = delete;
  FreshState& operator=(const FreshState&) = delete;

 private:
  std::unique_ptr<State> state_;
};
