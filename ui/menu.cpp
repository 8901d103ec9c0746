// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menu.h"

#include "game/state.h"
#include "platform/platform.h"
#include "ui/constants.h"
#include "ui/data_files.h"

namespace {

// The menu images keep their stored size when either side already matches
// it (400 × 200); otherwise they are resized to their button.
void draw_menu_button(const char* file, const platform::Rect& button) {
  platform::Canvas& canvas = platform::current().canvas();
  if (button.width != 400 && button.height != 200)
    canvas.draw_png_scaled(file, button);
  else
    canvas.draw_png(file, button.x, button.y);
}

}  // namespace

void Close_Button() {
  const platform::Rect& close = state().layout.close;
  platform::Canvas& canvas = platform::current().canvas();
  // The image is stored at 50 × 50.
  if (close.width != 50)
    canvas.draw_png_scaled(close_button_file, close);
  else
    canvas.draw_png(close_button_file, close.x, close.y);
  platform::current().present();
}

void Main_menu() {
  const ui::Layout& l = state().layout;
  platform::current().canvas().fill(white);
  Close_Button();
  draw_menu_button(play_classic_file, l.play);
  draw_menu_button(play_three_player_file, l.play_three_mode);
  draw_menu_button(play_local_pvp_file, l.play_local_mode);
  platform::current().present();
}
