// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/message_position.h"

#include <cmath>

namespace ui {

RealPoint central_rectangle_position(const platform::Rect& rect, platform::TextSize text) {
  return {rect.x + std::floor((rect.width - text.width) / 2), rect.y + std::floor((rect.height - text.height) / 2)};
}

PixelPoint whole_screen_position(int window_width, int window_height, platform::TextSize image) {
  // Down, also for negative quotients (a message wider than the screen).
  auto floor_half = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
  return {floor_half(window_width - image.width), floor_half(window_height - image.height)};
}

}  // namespace ui
