// SPDX-License-Identifier: GPL-3.0-or-later
// What the game does between two inputs, each beside the presents it makes.
#pragma once

#include <benchmark/benchmark.h>

#include "platform/platform.h"
#include "tests/bench/sessions.h"

namespace bench {

// One pass of the real main loop in the menu with nothing to handle. On
// the real display its counter interleaved_floor holds the floor (two
// presents alone) timed between the passes, in seconds per pass.
void menu_pass(benchmark::State& st, Binding binding, platform::Size size);
inline constexpr const char* interleaved_floor = "floor_between_s";
// Its floor: the same number of presents of the menu, and nothing else.
void menu_pass_floor(benchmark::State& st, Binding binding, platform::Size size);

// playing_board on the 4 x 4 board with 15 marks and no line, up to and
// including its last present.
void board_redraw(benchmark::State& st, Binding binding, platform::Size size);
// Its floor: as many bare presents as one redraw makes.
void board_redraw_floor(benchmark::State& st, Binding binding, platform::Size size);

// One end message rendered and drawn centred, as the end screens do.
void end_message(benchmark::State& st, Binding binding, platform::Size size);
// One mark rendered and drawn into a cell by Draw_text.
void one_mark(benchmark::State& st, Binding binding, platform::Size size);

}  // namespace bench
