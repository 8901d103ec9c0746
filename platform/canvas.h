// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing surface the game draws on, in plain types: the window's in
// production, an off-screen one of the same kind in tests, so that both draw
// with the same code (platform/surface_canvas.h) on real surfaces.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class Picture;

struct Colour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Colour&) const = default;
};

// Left, top, width and height in screen pixels, as real numbers.
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// A rendered text: how much of each pixel the ink covers (0 to 255), and
// the colour it is to be drawn in.
struct TextImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
  Colour colour;
};

// Real coordinates become whole pixels by rounding each edge to the nearest
// pixel boundary (halves go right and down): a rectangle covers the pixels
// whose centres lie inside it. Every fill and image draw uses this one rule,
// so two edges 10 apart stay 10 pixels apart, give or take one.
int to_pixel(double coordinate);

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual int width() const = 0;
  virtual int height() const = 0;

  virtual void fill(Colour colour) = 0;
  virtual void fill(const Rect& rect, Colour colour) = 0;
  // Draws a picture with its own transparency, either at its stored size
  // or resized to the target without smoothing.
  virtual void draw(const Picture& picture, double x, double y) = 0;
  virtual void draw_scaled(const Picture& picture, const Rect& target) = 0;
  virtual void draw_text(const TextImage& text, double x, double y) = 0;

 protected:
  Canvas() = default;
  Canvas(const Canvas&) = default;
  Canvas& operator=(const Canvas&) = default;
};

}  // namespace platform
