// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/board.h"

#include <algorithm>
#include <numeric>

#include "game/state.h"
#include "ui/playing_board.h"

namespace {

// Keeps each board as an array of cell codes plus a sorted list of free cell numbers, both in the
// program-wide state. Placing a mark checks the list, changes both and the turn, then redraws;
// emptying and restarting reset both together.
std::vector<int>& free_list(Board board) {
  return board == Board::classic ? state().Available_list : state().Available_list_GS1;
}

int& cell_of(Board board, int cell) {
  return board == Board::classic ? state().space[static_cast<std::size_t>(cell)]
                                 : state().space_GS1[static_cast<std::size_t>(cell)];
}

int cell_count(Board board) { return board == Board::classic ? classic_cells : three_player_cells; }

void clear_cells(Board board) {
  for (int n = 1; n <= cell_count(board); ++n) cell_of(board, n) = empty_cell;
}

void refill_list(Board board) {
  std::vector<int>& list = free_list(board);
  list.resize(static_cast<std::size_t>(cell_count(board)));
  std::iota(list.begin(), list.end(), 1);
}

}  // namespace

void empty_board(Board board) {
  clear_cells(board);
  refill_list(board);
}

// The binary search relies on ascending order; numbers off the board are never listed, so they
// give false.
bool is_free(Board board, int cell) {
  const std::vector<int>& list = free_list(board);
  return std::binary_search(list.begin(), list.end(), cell);
}

bool place_mark(Board board, int cell, int code, TurnUpdate update) {
  if (!is_free(board, cell)) return false;
  std::vector<int>& list = free_list(board);
  // The check above guarantees an exact match: taking 5 from {2, 5, 7} leaves {2, 7}.
  list.erase(std::lower_bound(list.begin(), list.end(), cell));  // the rest keep their ascending order
  cell_of(board, cell) = code;
  State& s = state();
  s.board_news.mark = code;
  s.board_news.cell = cell;
  // Must precede the redraw: a restart inside it resets the turns, which a later update would
  // overwrite.
  switch (update) {
    case TurnUpdate::set_opponent_turn: s.opponent_turn = true; break;
    case TurnUpdate::clear_opponent_turn: s.opponent_turn = false; break;
    case TurnUpdate::hand_over_player_turn: s.player_turn = s.player_turn == 1 ? 2 : 1; break;
    case TurnUpdate::none: break;
  }
  playing_board();
  // True even when the redraw restarted the game and emptied this cell again.
  return true;
}

// Leaves game_state alone, so the mode stays.
void restart_game() {
  State& s = state();
  s.opponent_turn = false;
  s.player_turn = 1;
  clear_cells(Board::three_player);
  clear_cells(Board::classic);
  refill_list(Board::three_player);
  refill_list(Board::classic);
  s.board_news.fresh = true;
  playing_board();
}
