// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas on each 32-bit pixel format it serves (the window's under X11,
// Wayland and in the browser differ in the order of their bytes): fills and
// the text blend give the same colours on every one of them as on the
// tests' XRGB canvas, which the recorded frames pin down.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/offscreen.h"

namespace {

using support::PixelFormat;

struct Format {
  const char* name;
  PixelFormat format;
};

void PrintTo(const Format& f, std::ostream* out) { *out << f.name; }

// Distinct values in each channel, and text coverage from none to full.
support::Image draw_scene(PixelFormat format) {
  const std::unique_ptr<support::OffscreenCanvas> canvas = support::offscreen(80, 40, format);
  canvas->fill({30, 140, 250});
  canvas->fill({12.4, 3.6, 40.2, 20.5}, {250, 200, 5});
  platform::TextImage text{64, 16, {}, {200, 60, 20}};
  for (int y = 0; y < text.height; ++y)
    for (int x = 0; x < text.width; ++x)
      text.coverage.push_back(static_cast<std::uint8_t>(x == 0 ? 0 : x == 63 ? 255 : (x * 4 + y * 37) % 256));
  canvas->draw_text(text, 6, 10);
  canvas->draw_text(text, 50, -8);  // cut off at the top and the right
  return support::snapshot(*canvas);
}

class CanvasFormat : public testing::TestWithParam<Format> {};

TEST_P(CanvasFormat, FillsAndTextLookAsOnTheTestsCanvas) {
  const support::Image want = draw_scene(PixelFormat::xrgb8888);
  const support::Image got = draw_scene(GetParam().format);
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  int wrong = 0;
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x)
      if (!(got.at(x, y) == want.at(x, y)) && ++wrong <= 3) {
        const platform::Colour g = got.at(x, y), w = want.at(x, y);
        ADD_FAILURE() << "at " << x << "," << y << ": " << int{g.r} << " " << int{g.g} << " " << int{g.b}
                      << " instead of " << int{w.r} << " " << int{w.g} << " " << int{w.b};
      }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, CanvasFormat,
                         testing::Values(Format{"ARGB8888", PixelFormat::argb8888},
                                         Format{"XBGR8888", PixelFormat::xbgr8888},
                                         Format{"ABGR8888", PixelFormat::abgr8888},
                                         Format{"RGBA8888", PixelFormat::rgba8888}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
