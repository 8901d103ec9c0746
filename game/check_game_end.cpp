// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/check_game_end.h"

#include <array>

#include "game/state.h"
#include "ui/end_screens.h"
#include "ui/menu.h"

namespace {

using Line = std::array<int, 3>;

// Laid out by hand, one kind of line to a row (and on the 4 × 4 board, one
// row where they start): the order is the order they are looked at in.
// clang-format off
constexpr std::array<Line, 8> classic_lines{{
    {1, 2, 3}, {4, 5, 6}, {7, 8, 9},  // rows
    {1, 4, 7}, {2, 5, 8}, {3, 6, 9},  // columns
    {1, 5, 9}, {3, 5, 7},             // diagonals
}};

// Every three in a row on the 4 × 4 board; none wraps from one row to the next.
constexpr std::array<Line, 24> three_player_lines{{
    {1, 2, 3},    {2, 3, 4},                             // rows: the first
    {5, 6, 7},    {6, 7, 8},                             // the second
    {9, 10, 11},  {10, 11, 12},                          // the third
    {13, 14, 15}, {14, 15, 16},                          // the fourth
    {1, 5, 9},    {2, 6, 10},  {3, 7, 11},  {4, 8, 12},  // columns: from the first row
    {5, 9, 13},   {6, 10, 14}, {7, 11, 15}, {8, 12, 16}, // from the second
    {1, 6, 11},   {2, 7, 12},                            // down to the right: from the first row
    {5, 10, 15},                                         // from the second
    {4, 7, 10},   {3, 6, 9},                             // down to the left: from the first row
    {8, 11, 14},  {7, 10, 13},                           // from the second
    {6, 11, 16},                                         // and the last down to the right, from the second
}};
// clang-format on

// Each call looks at the cells as they are now: an end screen run by an
// earlier test has restarted the game, so the later tests find nothing.
template <std::size_t N, std::size_t L>
void on_each_line_of(const std::array<int, N>& cells, const std::array<Line, L>& lines, int code, void (*screen)()) {
  for (const Line& line : lines)
    if (cells[static_cast<std::size_t>(line[0])] == code && cells[static_cast<std::size_t>(line[1])] == code &&
        cells[static_cast<std::size_t>(line[2])] == code)
      screen();
}

template <std::size_t N>
bool full(const std::array<int, N>& cells) {
  for (std::size_t n = 1; n < N; ++n)
    if (cells[n] == empty_cell) return false;
  return true;
}

}  // namespace

void Check_Game_End() {
  Close_Button();
  const State& s = state();
  if (s.game_state == three_player_state) {
    on_each_line_of(s.space_GS1, three_player_lines, x_mark, Player_Won);
    on_each_line_of(s.space_GS1, three_player_lines, o_mark, opponent_O_wins);
    on_each_line_of(s.space_GS1, three_player_lines, a_mark, opponent_A_wins);
    if (full(s.space_GS1)) stalemate();
  } else if (s.game_state == classic_state || s.game_state == local_pvp_state) {
    on_each_line_of(s.space, classic_lines, x_mark, Player_Won);
    on_each_line_of(s.space, classic_lines, o_mark, Opponent_wins);
    if (full(s.space)) stalemate();
  }
}
