// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/expected.h"

#include <cmath>

#include "ui/constants.h"

namespace support {

// The glyphs come from the game's own font, so a comparison tests placement and blending, not
// letter shapes.
Image message_screen(const State& s, std::u32string_view text, bool central) {
  const platform::TextImage image = s.display_font->render(text, black);
  const int W = s.window_width, H = s.window_height;
  int left, top;
  if (central) {
    // Real coordinates, then the nearest pixel as every drawing takes it.
    const platform::Rect& r = s.layout.rect;
    // With r.x 10.5, r.width 100.5 and a text 31 wide: floor(34.75) is 34, and floor(45.0) gives
    // 45.
    left = static_cast<int>(std::floor(r.x + std::floor((r.width - image.width) / 2) + 0.5));
    top = static_cast<int>(std::floor(r.y + std::floor((r.height - image.height) / 2) + 0.5));
  } else {
    // Dividing by 2.0 keeps the floor true for a text wider than the screen: 800 - 805 gives -3,
    // where integer division gives -2.
    left = static_cast<int>(std::floor((W - image.width) / 2.0));
    top = static_cast<int>(std::floor((H - image.height) / 2.0));
  }
  Image screen{W, H, std::vector<std::uint32_t>(static_cast<std::size_t>(W) * H, 0xFFFFFF)};
  for (int ty = 0; ty < image.height; ++ty)
    for (int tx = 0; tx < image.width; ++tx) {
      const int x = left + tx, y = top + ty;
      if (x < 0 || x >= W || y < 0 || y >= H) continue;
      // Black at coverage a over white is grey 255 - a.
      const std::uint32_t grey = 255u - image.coverage[static_cast<std::size_t>(ty) * image.width + tx];
      // Copies the grey into all three channels: 0x80 becomes 0x808080.
      screen.pixels[static_cast<std::size_t>(y) * W + x] = grey * 0x010101u;
    }
  return screen;
}

}  // namespace support
