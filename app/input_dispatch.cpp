// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/input_dispatch.h"

#include "app/program.h"
#include "game/board.h"
#include "game/opponents.h"
#include "game/state.h"
#include "platform/platform.h"
#include "ui/layout.h"
#include "ui/menu.h"
#include "ui/playing_board.h"

namespace {

void enter_mode(int mode) {
  state().game_state = mode;
  state().board_news.fresh = true;
  playing_board();
}

// The close button or Escape in a game: back to the menu with this mode's
// board emptied. Local PvP keeps whose turn it is.
void leave_game() {
  State& s = state();
  const int mode = s.game_state;
  if (mode != local_pvp_state) s.opponent_turn = false;
  s.game_state = menu_state;
  empty_board(mode == three_player_state ? Board::three_player : Board::classic);
  Main_menu();
}

// The mark and the hand-over of the player whose turn it is in Local PvP.
bool place_local_pvp_mark(int player, int cell) {
  return place_mark(Board::classic, cell, player == 1 ? x_mark : o_mark, TurnUpdate::hand_over_player_turn);
}

void click_in_menu(int x, int y) {
  const ui::Layout& l = state().layout;
  if (ui::hits(l.play, x, y))
    enter_mode(classic_state);
  else if (ui::hits(l.play_three_mode, x, y))
    enter_mode(three_player_state);
  else if (ui::hits(l.play_local_mode, x, y))
    enter_mode(local_pvp_state);
  else if (ui::hits(l.close, x, y))
    exit_sequence();
}

void click_in_three_player(int x, int y) {
  const ui::Layout& l = state().layout;
  if (ui::hits(l.close, x, y)) leave_game();
  // Each cell is tested on its own; the gaps keep a click to one cell.
  for (int n = 1; n <= three_player_cells; ++n)
    if (ui::hits(l.Space_GS1[static_cast<std::size_t>(n)], x, y) &&
        place_mark(Board::three_player, n, x_mark, TurnUpdate::set_opponent_turn))
      opponent_O_moves();
}

void click_in_classic(int x, int y) {
  const ui::Layout& l = state().layout;
  if (ui::hits(l.close, x, y)) leave_game();
  for (int n = 1; n <= classic_cells; ++n)
    if (ui::hits(l.Space[static_cast<std::size_t>(n)], x, y))
      place_mark(Board::classic, n, x_mark, TurnUpdate::set_opponent_turn);
  // Every click in Classic costs the opponent's pause; it moves only if a
  // reply is due.
  Opponent_move();
}

void click_in_local_pvp(int x, int y) {
  const ui::Layout& l = state().layout;
  if (ui::hits(l.close, x, y)) {
    leave_game();
    return;
  }
  const int player = state().player_turn;
  for (int n = 1; n <= classic_cells; ++n)
    if (ui::hits(l.Space[static_cast<std::size_t>(n)], x, y)) place_local_pvp_mark(player, n);
}

void keys_in_menu(const platform::KeyState& keys) {
  if (keys[platform::Key::Escape])
    exit_sequence();
  else if (keys.digit(1))
    enter_mode(three_player_state);
  else if (keys.digit(2))
    enter_mode(classic_state);
  else if (keys.digit(3))
    enter_mode(local_pvp_state);
}

void keys_in_classic(const platform::KeyState& keys) {
  if (keys[platform::Key::Escape]) {
    leave_game();
    return;
  }
  if (!keys.shift()) return;
  // Every held digit is a full turn with the computer's reply.
  for (int n = 1; n <= classic_cells; ++n)
    if (keys.digit(n) && place_mark(Board::classic, n, x_mark, TurnUpdate::set_opponent_turn)) Opponent_move();
}

void keys_in_local_pvp(const platform::KeyState& keys) {
  if (keys[platform::Key::Escape]) {
    leave_game();
    return;
  }
  if (!keys.shift()) return;
  // One event, one mark: the lowest held digit whose cell is free, so that
  // holding several digits cannot give one player several marks in a row.
  const int player = state().player_turn;
  for (int n = 1; n <= classic_cells; ++n)
    if (keys.digit(n) && place_local_pvp_mark(player, n)) return;
}

}  // namespace

void handle_mouse_button_down() {
  const platform::Point pointer = platform::current().pointer();
  const int mouse_x = pointer.x, mouse_y = pointer.y;
  switch (state().game_state) {
    case menu_state: click_in_menu(mouse_x, mouse_y); break;
    case three_player_state: click_in_three_player(mouse_x, mouse_y); break;
    case classic_state: click_in_classic(mouse_x, mouse_y); break;
    case local_pvp_state: click_in_local_pvp(mouse_x, mouse_y); break;
    default: break;  // no other state takes a click
  }
}

void handle_key_down() {
  const platform::KeyState key_pressed = platform::current().keys();
  // Four separate tests, not one chain: a digit that starts a mode from the
  // menu is offered to that mode's block in the same event, while Escape
  // from a game comes back to the menu after its block has been passed.
  if (state().game_state == menu_state) keys_in_menu(key_pressed);
  if (state().game_state == three_player_state && key_pressed[platform::Key::Escape]) leave_game();
  if (state().game_state == classic_state) keys_in_classic(key_pressed);
  if (state().game_state == local_pvp_state) keys_in_local_pvp(key_pressed);
}
