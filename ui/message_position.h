// SPDX-License-Identifier: GPL-3.0-or-later
// Where an end message goes: centred, by floor division, never clipped or
// scaled, so a message wider than the screen is cut off at both ends.
#pragma once

#include "platform/canvas.h"
#include "platform/font.h"

namespace ui {

struct RealPoint {
  double x, y;
};
struct PixelPoint {
  int x, y;
};

// Centred in the central rectangle, at real coordinates.
RealPoint central_rectangle_position(const platform::Rect& rect, platform::TextSize text);
// Centred on the whole screen, in whole pixels.
PixelPoint whole_screen_position(int window_width, int window_height, platform::TextSize image);

}  // namespace ui
