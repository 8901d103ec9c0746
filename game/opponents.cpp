// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/opponents.h"

#include "game/board.h"
#include "game/state.h"
#include "platform/platform.h"

void Opponent_move() {
  platform::current().pause(500);
  // The choice is made on every call, also when no reply is due.
  const int cell = platform::current().choose(state().Available_list);
  if (!state().opponent_turn) return;
  place_mark(Board::classic, cell, o_mark, TurnUpdate::clear_opponent_turn);
}

void opponent_O_moves() {
  platform::current().pause(500);
  const int cell = platform::current().choose(state().Available_list_GS1);
  if (!state().opponent_turn) return;
  place_mark(Board::three_player, cell, o_mark, TurnUpdate::none);
  platform::current().pause(500);
  // A restart inside the redraw (the "o" ended the game) cleared the flag.
  if (state().opponent_turn) opponent_A_moves();
}

void opponent_A_moves() {
  const int cell = platform::current().choose(state().Available_list_GS1);
  place_mark(Board::three_player, cell, a_mark, TurnUpdate::none);
}
