// SPDX-License-Identifier: GPL-3.0-or-later
// The part of the frame the browser's binding hands to the page after each
// drawing: the box of whole pixels a drawing may have changed, a pixel more
// on each side for rounding, clipped to the canvas exactly. A box cut short
// at an edge leaves that edge of the page's canvas as it was, for good.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/web/damage.h"
#include "tests/support/offscreen.h"

namespace {

using platform::Colour;
using platform::Damage;
using platform::Rect;

constexpr int W = 40, H = 30;
constexpr Colour black{0, 0, 0}, white{255, 255, 255};

struct Box {
  int left, top, right, bottom;
};

std::string describe(const Damage& d) {
  if (d.empty()) return "empty";
  return std::to_string(d.left) + "," + std::to_string(d.top) + " to " + std::to_string(d.right) + "," +
         std::to_string(d.bottom);
}
std::string describe(const Box* b) {
  Damage d;
  if (b) d = {b->left, b->top, b->right, b->bottom};
  return describe(d);
}

// Each row: boxes added in turn to an empty damage on a W x H canvas, and
// the damage they make (none: empty).
TEST(Damage, GrowsByEachBoxClippedToTheCanvas) {
  struct Case {
    const char* name;
    std::vector<Box> added;
    std::optional<Box> made;
  };
  const Case cases[] = {
      {"inside", {{2, 3, 10, 12}}, Box{2, 3, 10, 12}},
      {"two apart", {{2, 2, 4, 4}, {10, 12, 20, 14}}, Box{2, 2, 20, 14}},
      {"past the right and the bottom", {{35, 25, 50, 40}}, Box{35, 25, W, H}},
      {"up to the right and the bottom", {{39, 29, 40, 30}}, Box{39, 29, W, H}},
      {"past the left and the top", {{-5, -5, 3, 4}}, Box{0, 0, 3, 4}},
      {"the canvas and more", {{-1, -1, W + 1, H + 1}}, Box{0, 0, W, H}},
      {"beyond the right edge", {{W, 0, W + 5, 10}}, std::nullopt},
      {"beyond the top edge", {{0, -8, 10, 0}}, std::nullopt},
      {"of no width", {{5, 5, 5, 9}}, std::nullopt},
      {"off the canvas after one on it", {{2, 2, 4, 4}, {50, 50, 60, 60}}, Box{2, 2, 4, 4}},
  };
  for (const Case& c : cases) {
    Damage damage;
    for (const Box& b : c.added) damage.add(b.left, b.top, b.right, b.bottom, W, H);
    EXPECT_EQ(describe(damage), describe(c.made ? &*c.made : nullptr)) << c.name;
  }
}

// Each row: one drawing on a white canvas through the damage, and the
// damage it makes. Every pixel the drawing changed must lie inside it.
TEST(Damage, CoversWhatEachDrawingChanged) {
  struct Case {
    const char* name;
    std::function<void(platform::Canvas&)> draw;
    std::optional<Box> made;
  };
  const platform::TextImage text{6, 4, std::vector<std::uint8_t>(24, 255), black};
  auto filled = [](Rect r) { return [r](platform::Canvas& c) { c.fill(r, black); }; };
  const Case cases[] = {
      {"a rectangle at fractions of pixels", filled({10.4, 5.6, 8.2, 3.0}), Box{9, 4, 20, 10}},
      {"a rectangle up to the right and the bottom edges", filled({30.5, 20.5, 9.5, 9.5}), Box{29, 19, W, H}},
      {"a rectangle past the right and the bottom edges", filled({35, 25, 20, 20}), Box{34, 24, W, H}},
      {"a rectangle past the left and the top edges", filled({-5.5, -3.2, 8, 6}), Box{0, 0, 4, 4}},
      {"a rectangle larger than the canvas", filled({-1, -1, W + 2, H + 2}), Box{0, 0, W, H}},
      {"the whole canvas", [](auto& c) { c.fill(black); }, Box{0, 0, W, H}},
      {"a rectangle off the canvas", filled({W + 5, 5, 5, 5}), std::nullopt},
      {"a text on the bottom row", [&text](auto& c) { c.draw_text(text, 3.5, 25.5); }, Box{2, 24, 11, H}},
      {"a text past the right edge", [&text](auto& c) { c.draw_text(text, 37.2, 0); }, Box{36, 0, W, 5}},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<support::OffscreenCanvas> target = support::offscreen(W, H);
    target->fill(white);
    Damage damage;
    platform::DamageCanvas canvas(damage);
    c.draw(canvas.on(*target));
    EXPECT_EQ(describe(damage), describe(c.made ? &*c.made : nullptr)) << c.name;
    const support::Image got = support::snapshot(*target);
    int outside = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool in = !damage.empty() && x >= damage.left && x < damage.right && y >= damage.top && y < damage.bottom;
        if (got.at(x, y) != white && !in && ++outside == 1)
          ADD_FAILURE() << c.name << ": the pixel at " << x << "," << y << " changed outside the damage";
      }
  }
}

}  // namespace
