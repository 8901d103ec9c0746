// SPDX-License-Identifier: GPL-3.0-or-later
// Text drawn partly off the canvas, as an end message wider than the screen
// is: only its part on the canvas is written, and nothing wraps round into
// the row above or below.
#include <gtest/gtest.h>

#include "tests/support/offscreen.h"

namespace {

using platform::Colour;

TEST(CanvasText, OnlyThePartOnTheCanvasIsWritten) {
  constexpr int W = 30, H = 12;
  constexpr Colour black{0, 0, 0}, white{255, 255, 255};
  struct Case {
    const char* name;
    int x, y, width;
  };
  // Text 4 rows high, all of full coverage. The sideways cases keep clear of
  // the first and last rows, so that writing past either end of a row would
  // land on the canvas, in the row above or below.
  for (Case c : {Case{"left", -6, 4, 10}, Case{"right", W - 4, 4, 10}, Case{"both sides", -3, 4, W + 6},
                 Case{"top", 5, -2, 10}, Case{"bottom", 5, H - 2, 10}, Case{"inside", 5, 4, 10}}) {
    const platform::TextImage text{c.width, 4, std::vector<std::uint8_t>(static_cast<std::size_t>(c.width) * 4, 255),
                                   black};
    const std::unique_ptr<support::OffscreenCanvas> canvas = support::offscreen(W, H);
    canvas->fill(white);
    canvas->draw_text(text, c.x, c.y);
    const support::Image got = support::snapshot(*canvas);
    int wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool ink = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + 4;
        if (got.at(x, y) != (ink ? black : white) && ++wrong == 1)
          ADD_FAILURE() << c.name << ": the pixel at " << x << "," << y << " is " << (ink ? "unwritten" : "written");
      }
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

}  // namespace
