// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/screen.h"

#include <algorithm>

namespace support {
namespace {
// Answers questions about the pixels of an image inside a box. The box is first clipped to the
// image, so pixels are read only within it. Counting, the all-one-colour test and the search for
// ink then work on what is left.
PixelBox clip(const Image& image, const PixelBox& b) {
  return {std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, image.width), std::min(b.bottom, image.height)};
}
}  // namespace

PixelBox pixels_of(const platform::Rect& r) {
  return {platform::to_pixel(r.x), platform::to_pixel(r.y), platform::to_pixel(r.x + r.width),
          platform::to_pixel(r.y + r.height)};
}

PixelBox whole(const Image& image) { return {0, 0, image.width, image.height}; }

long count(const Image& image, const PixelBox& box, platform::Colour colour) {
  const PixelBox b = clip(image, box);
  long n = 0;
  for (int y = b.top; y < b.bottom; ++y)
    for (int x = b.left; x < b.right; ++x) n += image.at(x, y) == colour;
  return n;
}

bool all(const Image& image, const PixelBox& box, platform::Colour colour) {
  const PixelBox b = clip(image, box);
  // Compares with the clipped area, so parts beyond the image do not count against it.
  return count(image, b, colour) == static_cast<long>(b.width()) * b.height();
}

std::optional<PixelBox> ink_box(const Image& image, const PixelBox& within, platform::Colour background) {
  const PixelBox b = clip(image, within);
  std::optional<PixelBox> out;
  for (int y = b.top; y < b.bottom; ++y)
    for (int x = b.left; x < b.right; ++x) {
      if (image.at(x, y) == background) continue;
      // The first differing pixel starts the box and later ones widen it; right and bottom are
      // exclusive, so a lone pixel at (5, 3) gives {5, 3, 6, 4}. None gives nullopt.
      if (!out) out = PixelBox{x, y, x + 1, y + 1};
      out->left = std::min(out->left, x);
      out->top = std::min(out->top, y);
      out->right = std::max(out->right, x + 1);
      out->bottom = std::max(out->bottom, y + 1);
    }
  return out;
}

}  // namespace support
