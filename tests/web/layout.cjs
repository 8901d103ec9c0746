// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game must draw everything on a W x H screen, computed here from
// the screen's size by the game's formulas; rectangles are [x, y, w, h] in
// real numbers.
'use strict';

function cellsOf(square, n) {
  const [sx, sy, side] = square;
  const size = (side - 10 * (n + 1)) / n;
  const cells = [];
  for (let row = 0; row < n; row++)
    for (let col = 0; col < n; col++) cells.push([sx + 10 + col * (size + 10), sy + 10 + row * (size + 10), size, size]);
  return cells;
}

function layout(W, H) {
  const font_size = W / 10;
  const close_width = W / 50;
  const play_width = W / 4 + W / 32;
  const play_height = H / 4;
  const play_x = W / 2 - play_width / 2;
  const play_y = H / 2 - play_height / 2;
  const side = W / 3 + W / 8;
  const square = [W / 2 - side / 2, H / 2 - side / 2, side, side];
  return {
    W,
    H,
    font_size,
    close: [W - close_width - 10, 10, close_width, close_width],
    play: [play_x, play_y, play_width, play_height],
    play_three_mode: [play_x, play_y - play_height - 10, play_width, play_height],
    play_local_mode: [play_x, play_y + play_height + 10, play_width, play_height],
    square,
    cells: {3: cellsOf(square, 3), 4: cellsOf(square, 4)},
  };
}

// The game's screen in a viewport of W x H device pixels, as the browser's
// binding takes it: no wider than the board fits (its side is 11 W / 24),
// no narrower than 4 : 3.
function screenWithin(W, H) {
  const width = Math.min(W, Math.floor((24 * H) / 11));
  return [width, Math.min(H, Math.floor((3 * width) / 4))];
}

// A whole pixel well inside the part of rect that is on the screen.
function visibleCentre(rect, W, H) {
  const [x, y, w, h] = rect;
  const left = Math.max(x, 0);
  const top = Math.max(y, 0);
  const right = Math.min(x + w, W);
  const bottom = Math.min(y + h, H);
  return [Math.floor((left + right) / 2), Math.floor((top + bottom) / 2)];
}

module.exports = {layout, screenWithin, visibleCentre};
