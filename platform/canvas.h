// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing surface: the window's in production, an off-screen one of the
// same kind in tests, so that both draw with the same code on real SDL
// surfaces.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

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

// A copy of what a surface held, as 0xRRGGBB words row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  Colour at(int x, int y) const {
    std::uint32_t p =
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
  }
  bool operator==(const Image&) const = default;
};

// Real coordinates become whole pixels by rounding each edge to the nearest
// pixel boundary (halves go right and down): a rectangle covers the pixels
// whose centres lie inside it. Every fill and image draw uses this one rule,
// so two edges 10 apart stay 10 pixels apart, give or take one.
int to_pixel(double coordinate);

// The 32-bit pixel formats an off-screen canvas can be made in, named as
// SDL names them: the colours' bytes from the highest down, x unused.
enum class PixelFormat { xrgb8888, argb8888, xbgr8888, abgr8888, rgba8888 };

// Every surface a canvas draws on has 32 bits a pixel and a whole byte for
// each colour, in whichever order: the window's under X11 at depth 24 or 32
// (XRGB), SDL's own window surface under Wayland and elsewhere (XRGB or
// ARGB), the browser's (XBGR), the frame the SDL binding draws on where the
// window's surface is none of these (a 16-bit display), and the tests'
// off-screen ones (XRGB, or any of PixelFormat's). The text blend and the
// snapshot work on those bytes directly, so a canvas is never made on any
// other surface: that ends the program through platform::fail.
class Canvas {
 public:
  // Draws onto a surface that somebody else owns (the window's).
  explicit Canvas(SDL_Surface* surface);
  // Makes and owns an off-screen surface, by default in XRGB (SDL's RGB888),
  // the format of the window's surface under X11, so that the tests draw
  // what the screen shows there, pixel for pixel.
  static std::unique_ptr<Canvas> offscreen(int width, int height, PixelFormat format = PixelFormat::xrgb8888);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Whether a canvas can draw on that surface: its format is one of those above.
  static bool draws_on(const SDL_Surface* surface);

  int width() const;
  int height() const;

  // Draws on another surface from now on, owned by somebody else: the
  // window's, after the system replaced it. Its size may differ from the
  // old one's; every draw clips to the surface it lands on.
  void retarget(SDL_Surface* surface);
  SDL_Surface* surface() const { return surface_; }

  void fill(Colour colour);
  void fill(const Rect& rect, Colour colour);
  // Draws a picture with its own transparency, either at its stored size
  // or resized to the target without smoothing.
  void draw(const Picture& picture, double x, double y);
  void draw_scaled(const Picture& picture, const Rect& target);
  void draw_text(const TextImage& text, double x, double y);

  Image snapshot() const;

 private:
  Canvas(SDL_Surface* surface, bool owned);
  SDL_Surface* surface_;
  bool owned_;
};

}  // namespace platform
