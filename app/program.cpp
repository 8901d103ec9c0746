// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

#include "app/input_dispatch.h"
#include "game/board.h"
#include "game/state.h"
#include "platform/platform.h"
#include "ui/constants.h"
#include "ui/data_files.h"
#include "ui/menu.h"

// Runs the program from media start-up to process exit: start_up fills the shared State, then
// main_loop passes each event to the input handlers until exit_sequence ends the process. Order
// matters in start_up, because the font size and the layout are computed from the window size
// stored just before.
void start_up() {
  platform::Platform& p = platform::current();
  State& s = state();
  p.init_media();
  const platform::Size desktop = p.desktop_size();  // no window yet: the desktop's own resolution
  s.window_width = desktop.width;
  s.window_height = desktop.height;
  p.open_window(desktop);
  p.set_caption(std::string(caption_text));
  // The colours and texts are constants (ui/constants.h).
  s.font_size = ui::compute_font_size(s.window_width);
  // Loading also checks that the font has a glyph for each character in drawn_texts.
  s.display_font = platform::Font::load(font_file, p.read_data_file(font_file), s.font_size, drawn_texts);
  s.layout = ui::compute_layout(s.window_width, s.window_height);
  // A new State has empty free lists, so no cell counts as free until both boards are filled.
  empty_board(Board::three_player);
  empty_board(Board::classic);
  s.game_over = false;
  s.game_state = menu_state;
  s.player_turn = 1;
  s.opponent_turn = false;
  Main_menu();
}

void main_loop() {
  platform::Platform& p = platform::current();
  while (!state().game_over) {
    Close_Button();
    for (platform::EventType event : p.take_events()) {
      switch (event) {
        // No break is needed, since exit_sequence() never returns.
        case platform::EventType::Quit: exit_sequence();
        case platform::EventType::MouseButtonDown: handle_mouse_button_down(); break;
        case platform::EventType::KeyDown: handle_key_down(); break;
        case platform::EventType::Other: break;
      }
    }
    p.present();
  }
  exit_sequence();
}

void exit_sequence() {
  state().game_over = true;
  platform::current().shutdown_display();
  platform::current().exit_process(0);
}

void run_program() {
  start_up();
  main_loop();
}
