// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/bench/game_bench.h"

#include <array>
#include <chrono>
#include <cstdint>

#include "app/program.h"
#include "game/board.h"
#include "game/state.h"
#include "ui/constants.h"
#include "ui/menu.h"
#include "ui/message_position.h"
#include "ui/playing_board.h"

namespace bench {
namespace {

struct LeaveLoop {};

// 15 marks, five of each, and no three in a row of any of them; cell 16 is
// free, so the end check finds nothing and no end screen runs.
constexpr std::array<int, three_player_cells + 1> fifteen_marks{0, 3, 3, 2, 2, 2, 1, 2, 3, 1, 3, 1, 1, 1, 2, 3, 0};

Probe& at_menu(Binding binding, platform::Size size) {
  Probe& p = session(binding, size);
  State& s = state();
  empty_board(Board::three_player);
  empty_board(Board::classic);
  s.game_state = menu_state;
  s.opponent_turn = false;
  s.player_turn = 1;
  Main_menu();
  return p;
}

Probe& at_full_board(Binding binding, platform::Size size) {
  Probe& p = session(binding, size);
  State& s = state();
  empty_board(Board::classic);
  s.game_state = three_player_state;
  s.opponent_turn = false;
  s.space_GS1 = fifteen_marks;
  // The one free cell, given by count: assigned as the list {16}, GCC 14
  // warns (wrongly) of a copy past the list's end.
  s.Available_list_GS1.assign(1, 16);
  return p;
}

void presents(benchmark::State& st, Probe& p, int count) {
  for (auto _ : st)
    for (int i = 0; i < count; ++i) p.present();
  st.counters["presents"] = count;
}

int presents_of_one_redraw(Probe& p) {
  const auto before = p.presents;
  playing_board();
  return static_cast<int>(p.presents - before);
}

}  // namespace

void menu_pass(benchmark::State& st, Binding binding, platform::Size size) {
  Probe& p = at_menu(binding, size);
  // On a real display the floor also runs between two passes, with the
  // benchmark's clock stopped: two presents alone, timed on their own, so
  // that pass and floor meet the same moments of a busy machine.
  const bool interleave = binding == Binding::sdl;
  bool running = false;
  std::int64_t floor_presents = 0;
  double floor_seconds = 0;
  const auto before = p.presents;
  // Each time the loop takes its events one pass has gone by; the loop
  // itself is the game's, unchanged.
  p.on_take_events = [&] {
    if (running && interleave) {
      st.PauseTiming();
      const auto start = std::chrono::steady_clock::now();
      p.present();
      p.present();
      floor_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      floor_presents += 2;
      st.ResumeTiming();
    }
    running = st.KeepRunning();
    if (!running) throw LeaveLoop{};
  };
  try {
    main_loop();
  } catch (const LeaveLoop&) {
  }
  p.on_take_events = nullptr;
  if (st.iterations() == 0) return;
  // The present of the first pass's close button came before the clock ran.
  const auto passes = static_cast<double>(st.iterations());
  st.counters["presents"] = static_cast<double>(p.presents - before - floor_presents - 1) / passes;
  if (interleave) st.counters[interleaved_floor] = floor_seconds / passes;
}

void menu_pass_floor(benchmark::State& st, Binding binding, platform::Size size) {
  presents(st, at_menu(binding, size), 2);
}

void board_redraw(benchmark::State& st, Binding binding, platform::Size size) {
  Probe& p = at_full_board(binding, size);
  const auto before = p.presents;
  for (auto _ : st) playing_board();
  if (state().space_GS1 != fifteen_marks || state().game_state != three_player_state) {
    st.SkipWithError("the board changed: an end screen ran");
    return;
  }
  if (st.iterations() > 0)
    st.counters["presents"] = static_cast<double>(p.presents - before) / static_cast<double>(st.iterations());
}

void board_redraw_floor(benchmark::State& st, Binding binding, platform::Size size) {
  Probe& p = at_full_board(binding, size);
  presents(st, p, presents_of_one_redraw(p));
}

void end_message(benchmark::State& st, Binding binding, platform::Size size) {
  session(binding, size);
  const State& s = state();
  platform::Canvas& canvas = platform::current().canvas();
  // The longest of the seven, drawn as the opponent's end screens draw it.
  const std::u32string_view text = opponent_O_wins_text;
  for (auto _ : st) {
    const platform::TextImage image = s.display_font->render(text, black);
    const ui::PixelPoint at = ui::whole_screen_position(s.window_width, s.window_height, {image.width, image.height});
    canvas.draw_text(image, at.x, at.y);
  }
}

void one_mark(benchmark::State& st, Binding binding, platform::Size size) {
  at_full_board(binding, size);
  const platform::Rect& cell = state().layout.Space_GS1[6];
  for (auto _ : st) Draw_text(cell.x, cell.y, cell.width, cell.height, x_text);
}

}  // namespace bench
