// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout.h"

namespace ui {
namespace {

// Cells of a square board of `side` by `side`: a 10-pixel border and 10-pixel
// gaps. Each column's left edge is chained from the one before it along the
// first row, each row's top edge likewise down the first column.
template <std::size_t side>
void lay_out_cells(const Rect& square, std::array<Rect, side * side + 1>& cells) {
  const double width = (square.width - 10.0 * (side + 1)) / side;
  const double height = (square.height - 10.0 * (side + 1)) / side;
  std::array<double, side> left{}, top{};
  for (std::size_t k = 0; k < side; ++k) {
    left[k] = k == 0 ? square.x + 10 : left[k - 1] + width + 10;
    top[k] = k == 0 ? square.y + 10 : top[k - 1] + height + 10;
  }
  for (std::size_t row = 0; row < side; ++row)
    for (std::size_t column = 0; column < side; ++column)
      cells[row * side + column + 1] = {left[column], top[row], width, height};
}

Rect board_square(double W, double H) {
  Rect r;
  r.width = W / 3 + W / 8;
  r.height = r.width;
  r.x = W / 2 - r.width / 2;
  r.y = H / 2 - r.height / 2;
  return r;
}

}  // namespace

double compute_font_size(int window_width) { return window_width / 10.0; }

Layout compute_layout(int window_width, int window_height) {
  const double W = window_width, H = window_height;
  Layout l;
  l.rect.width = W / 4;
  l.rect.height = H / 4;
  l.rect.x = (W - l.rect.width) / 2;
  l.rect.y = (H - l.rect.height) / 2;

  l.close.width = W / 50;
  l.close.height = l.close.width;  // square: the height follows the width
  l.close.x = W - l.close.width - 10;
  l.close.y = 10;

  l.play.width = W / 4 + W / 32;
  l.play.height = H / 4;
  l.play.x = W / 2 - l.play.width / 2;
  l.play.y = H / 2 - l.play.height / 2;
  l.play_three_mode = l.play;
  l.play_three_mode.y = l.play.y - l.play.height - 10;
  l.play_local_mode = l.play;
  l.play_local_mode.y = l.play.y + l.play.height + 10;

  l.Space_BG_GS1 = board_square(W, H);
  lay_out_cells<three_player_side>(l.Space_BG_GS1, l.Space_GS1);
  l.Space_BG = board_square(W, H);
  lay_out_cells<classic_side>(l.Space_BG, l.Space);
  return l;
}

bool hits(const Rect& r, int x, int y) { return r.x <= x && x <= r.x + r.width && r.y <= y && y <= r.y + r.height; }

}  // namespace ui
