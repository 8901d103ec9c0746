// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/playing_board.h"

#include "game/check_game_end.h"
#include "game/state.h"
#include "platform/platform.h"
#include "ui/constants.h"
#include "ui/menu.h"
#include "ui/spoken_lines.h"

namespace {

template <std::size_t N>
void fill_board(const platform::Rect& square, const std::array<platform::Rect, N>& cells) {
  platform::Canvas& canvas = platform::current().canvas();
  canvas.fill(square, black);
  for (std::size_t n = 1; n < N; ++n) canvas.fill(cells[n], white);
}

// Every cell holding `code`, in ascending order, gets `text`.
template <std::size_t N, std::size_t M>
void draw_marks(const std::array<int, N>& cells, const std::array<platform::Rect, M>& rects, int code,
                std::u32string_view text) {
  for (std::size_t n = 1; n < N; ++n)
    if (cells[n] == code) Draw_text(rects[n].x, rects[n].y, rects[n].width, rects[n].height, text);
}

}  // namespace

void playing_board() {
  State& s = state();
  speak_board_news();
  platform::current().canvas().fill(white);
  if (s.game_state == three_player_state)
    fill_board(s.layout.Space_BG_GS1, s.layout.Space_GS1);
  else if (s.game_state == classic_state || s.game_state == local_pvp_state)
    fill_board(s.layout.Space_BG, s.layout.Space);
  Handle_text();
}

void Handle_text() {
  State& s = state();
  Close_Button();
  if (s.game_state == three_player_state) {
    draw_marks(s.space_GS1, s.layout.Space_GS1, x_mark, x_text);
    draw_marks(s.space_GS1, s.layout.Space_GS1, o_mark, o_text);
    draw_marks(s.space_GS1, s.layout.Space_GS1, a_mark, a_text);
  } else if (s.game_state == classic_state || s.game_state == local_pvp_state) {
    draw_marks(s.space, s.layout.Space, x_mark, x_text);
    draw_marks(s.space, s.layout.Space, o_mark, o_text);
  }
  platform::current().present();
  Check_Game_End();
}

void Draw_text(double space_x, double space_y, double space_width, double space_height, std::u32string_view text) {
  const State& s = state();
  // The image's corner sits font_size / 2 up and left of the cell's centre,
  // then moves window_height / 50 right and down.
  double text_x = space_x + (space_width / 2 - s.font_size / 2) + s.window_height / 50.0;
  double text_y = space_y + (space_height / 2 - s.font_size / 2) + s.window_height / 50.0;
  // Handle_text asks only for the marks of the mode it draws; the returns
  // are the routine's own answer to any other text or mode: nothing drawn.
  if (s.game_state == three_player_state) {
    if (text == o_text) {
      text_x += s.font_size / 24;
      text_y += s.font_size / 24;
    } else if (text == a_text) {
      text_y += s.font_size / 4;
    } else if (text != x_text) {
      return;
    }
  } else if (s.game_state != classic_state && s.game_state != local_pvp_state) {
    return;
  }
  platform::current().canvas().draw_text(s.display_font->render(text, black), text_x, text_y);
}
