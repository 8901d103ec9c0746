// SPDX-License-Identifier: GPL-3.0-or-later
// The part of the frame drawn on since it was last handed to the page's
// canvas: a present hands over only that part, and nothing when nothing was
// drawn, so the main loop's pass of an idle screen (the close button drawn
// again, then the pass's present) costs the browser a few pixels.
#pragma once

#include "platform/canvas.h"

namespace platform {

// A box of whole pixels, left and top included, right and bottom not.
struct Damage {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  // Grows to take in the box, clipped to a canvas of width x height.
  void add(int l, int t, int r, int b, int width, int height);
  void clear() { *this = Damage{}; }
};

// Draws on the canvas it was last given (the window's, which may be
// replaced, so it is given again whenever it is asked for) and adds to the
// damage what each drawing may have touched, a pixel more on every side
// for the rounding of real edges.
class DamageCanvas final : public Canvas {
 public:
  explicit DamageCanvas(Damage& damage) : damage_(damage) {}
  DamageCanvas& on(Canvas& target) {
    target_ = &target;
    return *this;
  }

  int width() const override { return target_->width(); }
  int height() const override { return target_->height(); }
  void fill(Colour colour) override;
  void fill(const Rect& rect, Colour colour) override;
  void draw(const Picture& picture, double x, double y) override;
  void draw_scaled(const Picture& picture, const Rect& target) override;
  void draw_text(const TextImage& text, double x, double y) override;

 private:
  void touched(double x, double y, double width, double height);

  Canvas* target_ = nullptr;
  Damage& damage_;
};

}  // namespace platform
