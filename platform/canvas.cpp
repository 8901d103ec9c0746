// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/surface_canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/picture.h"
#include "platform/picture_pixels.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Draws fills, pictures and texts on an SDL surface. Constructor and retarget() both admit a
// surface through drawable(), because draw_text() computes pixel values itself and relies on the
// format checked there. Fills and pictures go through SDL calls, whose results drew() turns into a
// program failure. Positions in real numbers pass through to_pixel(), so shapes, pictures and
// texts round alike.
SDL_Rect pixel_rect(const Rect& r) {
  int left = to_pixel(r.x);
  int top = to_pixel(r.y);
  // The size comes from the rounded edges, not from rounding the width: x 10.4 with width 10.2
  // covers 10 to 21, so 11 pixels, and a neighbour starting at 20.6 begins at 21 without a gap.
  return {left, top, to_pixel(r.x + r.width) - left, to_pixel(r.y + r.height) - top};
}

// Every surface a canvas takes comes through here: draw_text reads and
// writes its colour bytes directly.
SDL_Surface* drawable(SDL_Surface* surface) {
  if (SurfaceCanvas::draws_on(surface)) return surface;
  fail(std::string("cannot draw on a surface in ") + SDL_GetPixelFormatName(surface->format->format) +
       ": it needs 32 bits a pixel, a byte for each colour");
}

// SDL refuses to draw on a surface without pixels, or onto or from one that
// somebody holds locked; what it left out must not go unseen (a button not
// drawn while its click area answers).
void drew(int result, const char* what) {
  if (result != 0) fail(std::string("cannot ") + what + " on the drawing surface: " + SDL_GetError());
}

}  // namespace

bool SurfaceCanvas::draws_on(const SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  // A loss of 0 means that the channel keeps all 8 bits, which the shifts and 0xFF masks in
  // draw_text() depend on.
  return f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
}

// The floor matters left of zero: -0.7 gives -1, where a plain cast after adding 0.5 would give 0.
int to_pixel(double coordinate) { return static_cast<int>(std::floor(coordinate + 0.5)); }

SurfaceCanvas::SurfaceCanvas(SDL_Surface* surface) : surface_(drawable(surface)) {}

void SurfaceCanvas::retarget(SDL_Surface* surface) { surface_ = drawable(surface); }

int SurfaceCanvas::width() const { return surface_->w; }
int SurfaceCanvas::height() const { return surface_->h; }

void SurfaceCanvas::fill(Colour c) {
  drew(SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, c.r, c.g, c.b)), "fill the screen");
}

void SurfaceCanvas::fill(const Rect& rect, Colour c) {
  SDL_Rect r = pixel_rect(rect);
  // A shape thinner than a pixel can round to nothing, as x 10.1 with width 0.3 does, and is
  // skipped without an error.
  if (r.w > 0 && r.h > 0) drew(SDL_FillRect(surface_, &r, SDL_MapRGB(surface_->format, c.r, c.g, c.b)), "fill a shape");
}

void SurfaceCanvas::draw(const Picture& picture, double x, double y) {
  // SDL uses only the position here and writes the clipped rectangle back into it.
  SDL_Rect at{to_pixel(x), to_pixel(y), picture.width(), picture.height()};
  drew(SDL_BlitSurface(picture.pixels().surface, nullptr, surface_, &at), "draw an image");
}

void SurfaceCanvas::draw_scaled(const Picture& picture, const Rect& target) {
  SDL_Rect to = pixel_rect(target);
  if (to.w <= 0 || to.h <= 0) return;
  // SDL2's scaled blit takes the nearest source pixel: no smoothing.
  drew(SDL_BlitScaled(picture.pixels().surface, nullptr, surface_, &to), "draw a resized image");
}

void SurfaceCanvas::draw_text(const TextImage& text, double x, double y) {
  const int left = to_pixel(x);
  const int top = to_pixel(y);
  // Clips the text to the surface, in the text's own columns: with left at -3 drawing starts at
  // column 3, and with left at 95 on a surface 100 wide it stops before column 5. The direct
  // writes below have no other bounds check.
  const int x0 = std::max(0, -left), x1 = std::min(text.width, surface_->w - left);
  const int y0 = std::max(0, -top), y1 = std::min(text.height, surface_->h - top);
  if (x0 >= x1 || y0 >= y1) return;
  drew(SDL_LockSurface(surface_), "draw a text");
  if (!surface_->pixels) {
    SDL_UnlockSurface(surface_);
    // SDL_SetError returns -1, so drew() treats this as a failure and reports the message just
    // set.
    drew(SDL_SetError("the surface has no pixels"), "draw a text");
  }
  const SDL_PixelFormat* f = surface_->format;
  // Adding 127 rounds to the nearest value: coverage 127 of 200 over 100 is 149.8 and gives 150,
  // where plain division would give 149.
  auto mix = [](unsigned a, unsigned under, unsigned over) { return (over * a + under * (255 - a) + 127) / 255; };
  // As SDL_MapRGB does, any alpha channel is left opaque.
  const Uint32 solid = (Uint32{text.colour.r} << f->Rshift) | (Uint32{text.colour.g} << f->Gshift) |
                       (Uint32{text.colour.b} << f->Bshift) | f->Amask;
  for (int ty = y0; ty < y1; ++ty) {
    // The pitch counts bytes, so the row is found through a byte pointer before stepping in
    // pixels. Shifting by left lets tx index both the surface and the coverage.
    auto* row = reinterpret_cast<Uint32*>(reinterpret_cast<std::uint8_t*>(surface_->pixels) +
                                          static_cast<std::ptrdiff_t>(top + ty) * surface_->pitch) +
                left;
    const std::uint8_t* cov = text.coverage.data() + static_cast<std::ptrdiff_t>(ty) * text.width;
    for (int tx = x0; tx < x1; ++tx) {
      const unsigned a = cov[tx];
      if (a == 0) continue;
      // Full coverage needs no blending, as mix() would return the text's colour unchanged.
      if (a == 255) {
        row[tx] = solid;
        continue;
      }
      const Uint32 p = row[tx];
      const unsigned r = mix(a, (p >> f->Rshift) & 0xFFu, text.colour.r);
      const unsigned g = mix(a, (p >> f->Gshift) & 0xFFu, text.colour.g);
      const unsigned b = mix(a, (p >> f->Bshift) & 0xFFu, text.colour.b);
      row[tx] = (r << f->Rshift) | (g << f->Gshift) | (b << f->Bshift) | f->Amask;
    }
  }
  SDL_UnlockSurface(surface_);
}

}  // namespace platform
