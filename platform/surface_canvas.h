// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas on an SDL surface that somebody else owns: the window's, the
// SDL binding's own frame, or a test's off-screen one. Only platform/ and
// the tests see it; the game draws through platform/canvas.h.
#pragma once

#include "platform/canvas.h"

struct SDL_Surface;

namespace platform {

// Every surface a canvas draws on has 32 bits a pixel and a whole byte for
// each colour, in whichever order: the window's under X11 at depth 24 or 32
// (XRGB), SDL's own window surface under Wayland and elsewhere (XRGB or
// ARGB), the browser's (XBGR), the frame the SDL binding draws on where the
// window's surface is none of these (a 16-bit display), and the tests'
// off-screen ones. The text blend works on those bytes directly, so a
// canvas is never made on any other surface: that ends the program through
// platform::fail.
class SurfaceCanvas : public Canvas {
 public:
  explicit SurfaceCanvas(SDL_Surface* surface);
  ~SurfaceCanvas() override = default;
  SurfaceCanvas(const SurfaceCanvas&) = delete;
  SurfaceCanvas& operator=(const SurfaceCanvas&) = delete;

  // Whether a canvas can draw on that surface: its format is one of those above.
  static bool draws_on(const SDL_Surface* surface);

  // Draws on another surface from now on: the window's, after the system
  // replaced it. Its size may differ from the old one's; every draw clips
  // to the surface it lands on.
  void retarget(SDL_Surface* surface);
  SDL_Surface* surface() const { return surface_; }

  int width() const override;
  int height() const override;
  void fill(Colour colour) override;
  void fill(const Rect& rect, Colour colour) override;
  void draw(const Picture& picture, double x, double y) override;
  void draw_scaled(const Picture& picture, const Rect& target) override;
  void draw_text(const TextImage& text, double x, double y) override;

 private:
  SDL_Surface* surface_;
};

}  // namespace platform
