// SPDX-License-Identifier: GPL-3.0-or-later
// Questions asked of a presented frame.
#pragma once

#include <optional>

#include "tests/support/offscreen.h"

namespace support {

// Whole-pixel rectangle: [left, right) × [top, bottom).
struct PixelBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const PixelBox&) const = default;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// The pixels a real rectangle covers, by the drawing rule.
PixelBox pixels_of(const platform::Rect& r);

// Pixels in `box` (clipped to the image) that are exactly `colour`.
long count(const Image& image, const PixelBox& box, platform::Colour colour);
bool all(const Image& image, const PixelBox& box, platform::Colour colour);
// The box around every pixel in `within` that is not `background`.
std::optional<PixelBox> ink_box(const Image& image, const PixelBox& within, platform::Colour background);
PixelBox whole(const Image& image);

}  // namespace support
