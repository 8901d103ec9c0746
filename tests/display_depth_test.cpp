// SPDX-License-Identifier: GPL-3.0-or-later
// Which screen depths the game draws on, and its line for the others.
#include "platform/sdl/display_depth.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

TEST(DisplayDepth, OnlyTheDepthsSomePathOfSdlServesAreDrawable) {
  for (int depth : {15, 16, 24, 30, 32}) EXPECT_TRUE(platform::drawable_depth(depth)) << depth;
  // A palette, monochrome, and depths no X server offers.
  for (int depth : {0, 1, 4, 8, 12, 14, 17, 23, 25, 31, 48, 64}) EXPECT_FALSE(platform::drawable_depth(depth)) << depth;
}

TEST(DisplayDepth, TheLineNamesTheDepthAndTheOnesTheGameNeeds) {
  EXPECT_EQ(platform::undrawable_depth(8),
            "the display has 8 bits a pixel, which the game cannot draw on: it needs a depth of 15, 16, 24, 30 or 32");
}

TEST(DisplayDepth, NoXDisplayToReachHasNoDepth) {
  const char* before = std::getenv("DISPLAY");
  const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
  ::unsetenv("DISPLAY");
  const int depth = platform::x11_display_depth();
  if (kept) ::setenv("DISPLAY", kept->c_str(), 1);
  EXPECT_EQ(depth, 0);
}

}  // namespace
