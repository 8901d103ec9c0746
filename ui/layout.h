// SPDX-License-Identifier: GPL-3.0-or-later
// Every size and position on screen, derived once from the display size.
#pragma once

#include <array>

#include "game/board.h"
#include "platform/canvas.h"

namespace ui {

using platform::Rect;

struct Layout {
  Rect rect;  // the central message rectangle
  Rect close;
  Rect play;  // Classic
  Rect play_three_mode;
  Rect play_local_mode;
  Rect Space_BG_GS1;
  std::array<Rect, three_player_cells + 1> Space_GS1{};  // cells from 1; [0] unused
  Rect Space_BG;
  std::array<Rect, classic_cells + 1> Space{};  // cells from 1; [0] unused
};

// font_size comes first, before the font is loaded; the rest after it.
double compute_font_size(int window_width);
Layout compute_layout(int window_width, int window_height);

// Both edges count: left <= x <= left + width, top <= y <= top + height.
bool hits(const Rect& r, int x, int y);

}  // namespace ui
