// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/damage.h"

#include <algorithm>
#include <cmath>

#include "platform/picture.h"

namespace platform {

// Keeps one box around what was drawn since the damage was last cleared: each draw goes to the
// target canvas, then its clipped box is merged in. CanvasFrames::show() copies just that box, so
// one too small would leave stale pixels on the page.
void Damage::add(int l, int t, int r, int b, int width, int height) {
  l = std::max(l, 0);
  t = std::max(t, 0);
  r = std::min(r, width);
  b = std::min(b, height);
  // A box wholly off the canvas ends up inverted: 700 to 750 at width 640 becomes 700 to 640.
  if (r <= l || b <= t) return;
  if (empty()) {
    *this = {l, t, r, b};
    return;
  }
  left = std::min(left, l);
  top = std::min(top, t);
  right = std::max(right, r);
  bottom = std::max(bottom, b);
}

void DamageCanvas::touched(double x, double y, double w, double h) {
  const Canvas& canvas = *target_;
  // Rounds outward with a pixel to spare: x = 10.5, w = 4 gives 9 to 16, right edge exclusive.
  damage_.add(static_cast<int>(std::floor(x)) - 1, static_cast<int>(std::floor(y)) - 1,
              static_cast<int>(std::ceil(x + w)) + 1, static_cast<int>(std::ceil(y + h)) + 1, canvas.width(),
              canvas.height());
}

void DamageCanvas::fill(Colour colour) {
  Canvas& canvas = *target_;
  canvas.fill(colour);
  damage_.add(0, 0, canvas.width(), canvas.height(), canvas.width(), canvas.height());
}

void DamageCanvas::fill(const Rect& rect, Colour colour) {
  target_->fill(rect, colour);
  touched(rect.x, rect.y, rect.width, rect.height);
}

void DamageCanvas::draw(const Picture& picture, double x, double y) {
  target_->draw(picture, x, y);
  touched(x, y, picture.width(), picture.height());
}

void DamageCanvas::draw_scaled(const Picture& picture, const Rect& target) {
  target_->draw_scaled(picture, target);
  // The area covered is the target's, whatever the picture's own size.
  touched(target.x, target.y, target.width, target.height);
}

void DamageCanvas::draw_text(const TextImage& text, double x, double y) {
  target_->draw_text(text, x, y);
  touched(x, y, text.width, text.height);
}

}  // namespace platform
