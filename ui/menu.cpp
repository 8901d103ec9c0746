// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menu.h"

#include "game/state.h"
#include "platform/picture.h"
#include "platform/platform.h"
#include "ui/constants.h"
#include "ui/data_files.h"
#include "ui/spoken_lines.h"

namespace {

// Read and decoded afresh on every draw: the file is the image, nothing is
// cached.
platform::Picture read_picture(const char* file) {
  platform::Platform& p = platform::current();
  std::string error;
  platform::Picture picture = platform::Picture::decode_png(p.read_data_file(file), error);
  if (!picture) p.fail_data_file(file, "not a usable PNG image: " + error);
  return picture;
}

// The menu images are drawn at their stored size exactly when their button
// is 400 wide or 200 high, which on real displays means 800 pixels high.
// They are stored at 360 × 200, their buttons' size on a 1280 × 800 screen,
// so that there picture and click area coincide.
constexpr double unscaled_button_width = 400;
constexpr double unscaled_button_height = 200;

void draw_menu_button(const char* file, const platform::Rect& button) {
  const platform::Picture picture = read_picture(file);
  platform::Canvas& canvas = platform::current().canvas();
  if (button.width != unscaled_button_width && button.height != unscaled_button_height)
    canvas.draw_scaled(picture, button);
  else
    canvas.draw(picture, button.x, button.y);
}

}  // namespace

void Close_Button() {
  const platform::Rect& close = state().layout.close;
  const platform::Picture picture = read_picture(close_button_file);
  platform::Canvas& canvas = platform::current().canvas();
  // The image is stored at 50 × 50.
  if (close.width != 50)
    canvas.draw_scaled(picture, close);
  else
    canvas.draw(picture, close.x, close.y);
  platform::current().present();
}

void Main_menu() {
  const ui::Layout& l = state().layout;
  speak_menu();
  platform::current().canvas().fill(white);
  Close_Button();
  draw_menu_button(play_classic_file, l.play);
  draw_menu_button(play_three_player_file, l.play_three_mode);
  draw_menu_button(play_local_pvp_file, l.play_local_mode);
  platform::current().present();
}
