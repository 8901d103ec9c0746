// SPDX-License-Identifier: GPL-3.0-or-later
// Every size and position follows from the display size.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "game/board.h"
#include "platform/platform.h"
#include "tests/support/case_names.h"
#include "tests/support/screen.h"
#include "ui/layout.h"

namespace {

using platform::Rect;

// Compares with a tolerance because the sums behind fractional edges, such as 1920 - 38.4 - 10,
// need not equal the written decimal bit for bit. 1e-9 is still far below a pixel, and a wrong
// side doesn't stop the other three from being checked.
void expect_rect(const Rect& r, double x, double y, double w, double h) {
  EXPECT_NEAR(r.x, x, 1e-9);
  EXPECT_NEAR(r.y, y, 1e-9);
  EXPECT_NEAR(r.width, w, 1e-9);
  EXPECT_NEAR(r.height, h, 1e-9);
}

// The board's side is 11/24 of the display's width: 1920 gives 880, centred at (1920 - 880) / 2 =
// 520 across and (1080 - 880) / 2 = 100 down.
TEST(Layout, At1920x1080) {
  const ui::Layout l = ui::compute_layout(1920, 1080);
  EXPECT_DOUBLE_EQ(ui::compute_font_size(1920), 192);
  expect_rect(l.rect, 720, 405, 480, 270);
  expect_rect(l.close, 1871.6, 10, 38.4, 38.4);
  expect_rect(l.play, 690, 405, 540, 270);
  expect_rect(l.play_three_mode, 690, 125, 540, 270);
  expect_rect(l.play_local_mode, 690, 685, 540, 270);
  expect_rect(l.Space_BG, 520, 100, 880, 880);
  expect_rect(l.Space_BG_GS1, 520, 100, 880, 880);
  // Three cells and four gaps of 10 fill the 880, so a cell is (880 - 40) / 3 = 280 and the next
  // starts 290 further on. Cells count from 1 along the rows: cell 6 has column 5 % 3 = 2 and row
  // 5 / 3 = 1, so it sits at (1110, 400).
  const double classic_x[] = {530, 820, 1110}, classic_y[] = {110, 400, 690};
  for (int n = 1; n <= classic_cells; ++n)
    expect_rect(l.Space[n], classic_x[(n - 1) % 3], classic_y[(n - 1) / 3], 280, 280);
  // Here four cells and five gaps share the 880: (880 - 50) / 4 = 207.5, a step of 217.5.
  const double gs1[] = {530, 747.5, 965, 1182.5}, gs1_y[] = {110, 327.5, 545, 762.5};
  for (int n = 1; n <= three_player_cells; ++n)
    expect_rect(l.Space_GS1[n], gs1[(n - 1) % 4], gs1_y[(n - 1) / 4], 207.5, 207.5);
  // The last cell ends 10 short of the board's right edge, 520 + 880 = 1400.
  EXPECT_DOUBLE_EQ(l.Space_GS1[16].x + l.Space_GS1[16].width, 1390);
}

// The layout keeps fractions, such as 1366 / 50 = 27.32 for the close button; whole pixels come
// only from to_pixel.
TEST(Layout, At1366x768TheValuesAreFractional) {
  const ui::Layout l = ui::compute_layout(1366, 768);
  EXPECT_DOUBLE_EQ(ui::compute_font_size(1366), 136.6);
  expect_rect(l.rect, 512.25, 288, 341.5, 192);
  expect_rect(l.close, 1366 - 27.32 - 10, 10, 27.32, 27.32);
}

// 2560 * 11 / 24 is about 1173.3, more than the height of 1080, so the centred board starts above
// the screen at a negative y and its last cells end below it.
TEST(Layout, ABoardWiderThanTheScreenIsTallIsNotClamped) {
  const ui::Layout l = ui::compute_layout(2560, 1080);
  EXPECT_NEAR(l.Space_BG.height, 1173.333333, 1e-5);
  EXPECT_NEAR(l.Space_BG.y, -46.666667, 1e-5);
  EXPECT_NEAR(l.Space[1].y, -36.666667, 1e-5);
  EXPECT_NEAR(l.Space[9].y + l.Space[9].height, 1116.666667, 1e-5);
  EXPECT_DOUBLE_EQ(ui::compute_layout(2400, 1100).Space_BG.y, 0);  // exactly 24 : 11
}

class LayoutAtAnySize : public testing::TestWithParam<std::pair<int, int>> {};

// Each size's cases are named by it (1920x1080).
std::string size_case_name(const testing::TestParamInfo<std::pair<int, int>>& info) {
  return support::size_name({info.param.first, info.param.second});
}

// Whatever the size: the close button is square, the menu buttons 10 apart,
// the cells in a 10-pixel grid that closes 10 pixels inside the square, and
// the chained edges agree with the closed form.
TEST_P(LayoutAtAnySize, KeepsItsProportionsAndGaps) {
  const auto [W, H] = GetParam();
  const ui::Layout l = ui::compute_layout(W, H);
  EXPECT_EQ(l.close.width, l.close.height);
  EXPECT_NEAR(l.play.y - (l.play_three_mode.y + l.play_three_mode.height), 10, 1e-9);
  EXPECT_NEAR(l.play_local_mode.y - (l.play.y + l.play.height), 10, 1e-9);
  // Takes the cells as auto because the two boards are checked with the same code. Cell 1 sets the
  // size that all others must match exactly; positions get a tolerance, since an edge reached by
  // adding cell after cell rounds differently from one multiplication.
  auto check_board = [](const Rect& square, const auto& cells, int side) {
    const double s = cells[1].width;
    for (int n = 1; n <= side * side; ++n) {
      const int i = (n - 1) / side, j = (n - 1) % side;
      EXPECT_NEAR(cells[n].x, square.x + 10 + j * (s + 10), 1e-9) << "cell " << n;
      EXPECT_NEAR(cells[n].y, square.y + 10 + i * (s + 10), 1e-9) << "cell " << n;
      EXPECT_EQ(cells[n].width, s);
      EXPECT_EQ(cells[n].height, s);
    }
    // cells[side] ends the top row and cells[side * side] is the bottom right corner, so these two
    // close the grid on the right and at the bottom.
    EXPECT_NEAR(square.x + square.width - (cells[side].x + s), 10, 1e-9);
    EXPECT_NEAR(square.y + square.height - (cells[side * side].y + s), 10, 1e-9);
  };
  check_board(l.Space_BG, l.Space, 3);
  check_board(l.Space_BG_GS1, l.Space_GS1, 4);
}

INSTANTIATE_TEST_SUITE_P(Displays, LayoutAtAnySize,
                         testing::Values(std::pair{1920, 1080}, std::pair{1366, 768}, std::pair{1280, 800},
                                         std::pair{2560, 1080}, std::pair{2500, 1400}, std::pair{1023, 767},
                                         std::pair{640, 480}),
                         size_case_name);

// A rectangle from x 10 to 40 and y 20 to 60: each edge approached from
// inside, on it, and from outside, the other coordinate in the middle.
TEST(HitTest, BothEdgesCount) {
  // The far edges are inclusive: x + width = 40 and y + height = 60 still hit.
  const Rect r{10, 20, 30, 40};
  struct Edge {
    const char* name;
    platform::Point inside, on, outside;
  };
  const Edge edges[] = {
      {"left", {11, 40}, {10, 40}, {9, 40}},
      {"right", {39, 40}, {40, 40}, {41, 40}},
      {"top", {25, 21}, {25, 20}, {25, 19}},
      {"bottom", {25, 59}, {25, 60}, {25, 61}},
  };
  for (const Edge& e : edges) {
    EXPECT_TRUE(ui::hits(r, e.inside.x, e.inside.y)) << e.name;
    EXPECT_TRUE(ui::hits(r, e.on.x, e.on.y)) << e.name;
    EXPECT_FALSE(ui::hits(r, e.outside.x, e.outside.y)) << e.name;
  }
}

// Halves go up, towards positive infinity: 747.5 becomes 748, but -0.5 becomes 0, where rounding
// away from zero would give -1.
TEST(PixelRule, EdgesRoundToTheNearestPixelBoundary) {
  EXPECT_EQ(platform::to_pixel(1871.6), 1872);
  EXPECT_EQ(platform::to_pixel(747.5), 748);
  EXPECT_EQ(platform::to_pixel(-36.67), -37);
  EXPECT_EQ(platform::to_pixel(-0.5), 0);
  // Neighbouring cells 207.5 wide keep a gap of 10 pixels.
  const ui::Layout l = ui::compute_layout(1920, 1080);
  // Edges are rounded, not widths. Cell 2 spans 747.5 to 955 and cell 3 starts at 965, so the gap
  // stays 10; a width rounded to 208 from 748 would end at 956 and leave 9.
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(support::pixels_of(l.Space_GS1[n + 1]).left - support::pixels_of(l.Space_GS1[n]).right, 10);
}

}  // namespace
