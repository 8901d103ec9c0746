// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/end_screens.h"

#include <string_view>

#include "game/board.h"
#include "game/state.h"
#include "platform/platform.h"
#include "ui/constants.h"
#include "ui/menu.h"
#include "ui/message_position.h"
#include "ui/spoken_lines.h"

namespace {

// Player_Won's rule: centred in the central rectangle.
void draw_in_central_rectangle(std::u32string_view text) {
  const State& s = state();
  const ui::RealPoint at = ui::central_rectangle_position(s.layout.rect, s.display_font->measure(text));
  platform::current().canvas().draw_text(s.display_font->render(text, black), at.x, at.y);
}

// The other screens' rule: centred on the whole screen.
void draw_on_whole_screen(std::u32string_view text) {
  const State& s = state();
  const platform::TextImage image = s.display_font->render(text, black);
  const ui::PixelPoint at = ui::whole_screen_position(s.window_width, s.window_height, {image.width, image.height});
  platform::current().canvas().draw_text(image, at.x, at.y);
}

void fill_white() { platform::current().canvas().fill(white); }
void present() { platform::current().present(); }
void pause(int milliseconds) { platform::current().pause(milliseconds); }

// Player_Won's message. In Local PvP the turn has already passed on to the
// player who lost, so the message names the other one.
std::u32string_view winner_text() {
  const State& s = state();
  if (s.game_state == local_pvp_state) return s.player_turn == 1 ? player_2_wins_text : player_1_wins_text;
  return you_win_text;
}

// The two 3-Player opponents' screens differ only in their text.
void opponent_line(std::u32string_view text) {
  Close_Button();
  pause(1000);
  fill_white();
  speak_message(text);
  draw_on_whole_screen(text);
  present();
  pause(1500);
  restart_game();
}

}  // namespace

void Player_Won() {
  Close_Button();
  pause(1000);
  fill_white();
  speak_message(winner_text());
  draw_in_central_rectangle(winner_text());
  present();
  pause(1500);
  restart_game();
}

void stalemate() {
  Close_Button();
  fill_white();
  pause(1000);
  speak_message(stalemate_text);
  draw_on_whole_screen(stalemate_text);
  present();
  pause(1500);
  restart_game();
}

void opponent_O_wins() { opponent_line(opponent_O_wins_text); }
void opponent_A_wins() { opponent_line(opponent_A_wins_text); }

void Opponent_wins() {
  const State& s = state();
  Close_Button();
  pause(1000);
  fill_white();
  if (s.game_state == classic_state) {
    speak_message(opponent_wins_text);
    draw_on_whole_screen(opponent_wins_text);
    present();
  }
  // In Local PvP a line of "o" is player 2's win, told by Player_Won, which
  // restarts the game itself; the restart below then draws it once more.
  if (s.game_state == local_pvp_state) Player_Won();
  pause(1500);
  restart_game();
}
