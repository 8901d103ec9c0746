// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/picture.h"
#include "platform/platform.h"

namespace platform {
namespace {

SDL_Rect pixel_rect(const Rect& r) {
  int left = to_pixel(r.x);
  int top = to_pixel(r.y);
  return {left, top, to_pixel(r.x + r.width) - left, to_pixel(r.y + r.height) - top};
}

// Every surface a canvas takes comes through here: draw_text and snapshot
// read and write its colour bytes directly.
SDL_Surface* drawable(SDL_Surface* surface) {
  if (Canvas::draws_on(surface)) return surface;
  fail(std::string("cannot draw on a surface in ") + SDL_GetPixelFormatName(surface->format->format) +
       ": it needs 32 bits a pixel, a byte for each colour");
}

}  // namespace

bool Canvas::draws_on(const SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  return f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
}

int to_pixel(double coordinate) { return static_cast<int>(std::floor(coordinate + 0.5)); }

Canvas::Canvas(SDL_Surface* surface) : Canvas(surface, false) {}

Canvas::Canvas(SDL_Surface* surface, bool owned) : surface_(drawable(surface)), owned_(owned) {}

std::unique_ptr<Canvas> Canvas::offscreen(int width, int height, PixelFormat format) {
  static constexpr Uint32 sdl_format[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGR888,
                                          SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888};
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, sdl_format[static_cast<std::size_t>(format)]);
  if (!s)
    fail("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
         " drawing surface: " + SDL_GetError());
  return std::unique_ptr<Canvas>(new Canvas(s, true));
}

Canvas::~Canvas() {
  if (owned_) SDL_FreeSurface(surface_);
}

void Canvas::retarget(SDL_Surface* surface) {
  if (owned_) SDL_FreeSurface(surface_);
  surface_ = drawable(surface);
  owned_ = false;
}

int Canvas::width() const { return surface_->w; }
int Canvas::height() const { return surface_->h; }

void Canvas::fill(Colour c) { SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, c.r, c.g, c.b)); }

void Canvas::fill(const Rect& rect, Colour c) {
  SDL_Rect r = pixel_rect(rect);
  if (r.w > 0 && r.h > 0) SDL_FillRect(surface_, &r, SDL_MapRGB(surface_->format, c.r, c.g, c.b));
}

void Canvas::draw(const Picture& picture, double x, double y) {
  SDL_Rect at{to_pixel(x), to_pixel(y), picture.width(), picture.height()};
  SDL_BlitSurface(picture.surface(), nullptr, surface_, &at);
}

void Canvas::draw_scaled(const Picture& picture, const Rect& target) {
  SDL_Rect to = pixel_rect(target);
  if (to.w <= 0 || to.h <= 0) return;
  // SDL2's scaled blit takes the nearest source pixel: no smoothing.
  SDL_BlitScaled(picture.surface(), nullptr, surface_, &to);
}

void Canvas::draw_text(const TextImage& text, double x, double y) {
  const int left = to_pixel(x);
  const int top = to_pixel(y);
  const int x0 = std::max(0, -left), x1 = std::min(text.width, surface_->w - left);
  const int y0 = std::max(0, -top), y1 = std::min(text.height, surface_->h - top);
  if (x0 >= x1 || y0 >= y1) return;
  SDL_LockSurface(surface_);
  const SDL_PixelFormat* f = surface_->format;
  auto mix = [](unsigned a, unsigned under, unsigned over) { return (over * a + under * (255 - a) + 127) / 255; };
  // As SDL_MapRGB does, any alpha channel is left opaque.
  const Uint32 solid = (Uint32{text.colour.r} << f->Rshift) | (Uint32{text.colour.g} << f->Gshift) |
                       (Uint32{text.colour.b} << f->Bshift) | f->Amask;
  for (int ty = y0; ty < y1; ++ty) {
    auto* row = reinterpret_cast<Uint32*>(reinterpret_cast<std::uint8_t*>(surface_->pixels) +
                                          static_cast<std::ptrdiff_t>(top + ty) * surface_->pitch) +
                left;
    const std::uint8_t* cov = text.coverage.data() + static_cast<std::ptrdiff_t>(ty) * text.width;
    for (int tx = x0; tx < x1; ++tx) {
      const unsigned a = cov[tx];
      if (a == 0) continue;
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

Image Canvas::snapshot() const {
  Image out{surface_->w, surface_->h, std::vector<std::uint32_t>(static_cast<std::size_t>(surface_->w) * surface_->h)};
  SDL_LockSurface(surface_);
  const SDL_PixelFormat* f = surface_->format;
  for (int y = 0; y < surface_->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(reinterpret_cast<const std::uint8_t*>(surface_->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * surface_->pitch);
    std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * surface_->w;
    for (int x = 0; x < surface_->w; ++x) {
      const Uint32 p = row[x];
      dst[x] = (((p >> f->Rshift) & 0xFFu) << 16) | (((p >> f->Gshift) & 0xFFu) << 8) | ((p >> f->Bshift) & 0xFFu);
    }
  }
  SDL_UnlockSurface(surface_);
  return out;
}

}  // namespace platform
