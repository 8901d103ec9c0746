// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/platform.h"
#include "platform/png_decode.h"

namespace platform {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SDL_Rect pixel_rect(const Rect& r) {
  int left = to_pixel(r.x);
  int top = to_pixel(r.y);
  return {left, top, to_pixel(r.x + r.width) - left, to_pixel(r.y + r.height) - top};
}

// Decoded afresh on every draw: the file is the image, nothing is cached.
SurfacePtr load_png(const std::string& name) {
  const std::vector<std::uint8_t> bytes = current().read_data_file(name);
  std::string error;
  SurfacePtr image(decode_png(bytes, error));
  if (!image) current().fail_data_file(name, "not a usable PNG image: " + error);
  return image;
}

}  // namespace

int to_pixel(double coordinate) { return static_cast<int>(std::floor(coordinate + 0.5)); }

Canvas::Canvas(SDL_Surface* surface) : Canvas(surface, false) {}

Canvas::Canvas(SDL_Surface* surface, bool owned) : surface_(surface), owned_(owned) {}

std::unique_ptr<Canvas> Canvas::offscreen(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (!s) {
    std::fprintf(stderr, "oxtavel: cannot make a %dx%d drawing surface: %s\n", width, height, SDL_GetError());
    std::abort();
  }
  return std::unique_ptr<Canvas>(new Canvas(s, true));
}

Canvas::~Canvas() {
  if (owned_) SDL_FreeSurface(surface_);
}

void Canvas::retarget(SDL_Surface* surface) {
  if (owned_) SDL_FreeSurface(surface_);
  surface_ = surface;
  owned_ = false;
}

int Canvas::width() const { return surface_->w; }
int Canvas::height() const { return surface_->h; }

void Canvas::fill(Colour c) { SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, c.r, c.g, c.b)); }

void Canvas::fill(const Rect& rect, Colour c) {
  SDL_Rect r = pixel_rect(rect);
  if (r.w > 0 && r.h > 0) SDL_FillRect(surface_, &r, SDL_MapRGB(surface_->format, c.r, c.g, c.b));
}

void Canvas::draw_png(const std::string& name, double x, double y) {
  SurfacePtr image = load_png(name);
  SDL_Rect at{to_pixel(x), to_pixel(y), image->w, image->h};
  SDL_BlitSurface(image.get(), nullptr, surface_, &at);
}

void Canvas::draw_png_scaled(const std::string& name, const Rect& target) {
  SurfacePtr image = load_png(name);
  SDL_Rect to = pixel_rect(target);
  if (to.w <= 0 || to.h <= 0) return;
  // SDL2's scaled blit takes the nearest source pixel: no smoothing.
  SDL_BlitScaled(image.get(), nullptr, surface_, &to);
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
  if (f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0) {
    // Whole bytes per channel (the window's surface and the tests' alike):
    // the same blend as below, without two calls into SDL per pixel. As
    // SDL_MapRGB does, any alpha channel is left opaque.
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
        const unsigned r = mix(a, (p & f->Rmask) >> f->Rshift, text.colour.r);
        const unsigned g = mix(a, (p & f->Gmask) >> f->Gshift, text.colour.g);
        const unsigned b = mix(a, (p & f->Bmask) >> f->Bshift, text.colour.b);
        row[tx] = (r << f->Rshift) | (g << f->Gshift) | (b << f->Bshift) | f->Amask;
      }
    }
    SDL_UnlockSurface(surface_);
    return;
  }
  for (int ty = y0; ty < y1; ++ty) {
    auto* row =
        reinterpret_cast<std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(top + ty) * surface_->pitch;
    const std::uint8_t* cov = text.coverage.data() + static_cast<std::ptrdiff_t>(ty) * text.width;
    for (int tx = x0; tx < x1; ++tx) {
      const unsigned a = cov[tx];
      if (a == 0) continue;
      std::uint8_t* p = row + static_cast<std::ptrdiff_t>(left + tx) * f->BytesPerPixel;
      Uint32 pixel = 0;
      std::memcpy(&pixel, p, f->BytesPerPixel);
      Uint8 r, g, b;
      SDL_GetRGB(pixel, f, &r, &g, &b);
      pixel = SDL_MapRGB(f, static_cast<Uint8>(mix(a, r, text.colour.r)), static_cast<Uint8>(mix(a, g, text.colour.g)),
                         static_cast<Uint8>(mix(a, b, text.colour.b)));
      std::memcpy(p, &pixel, f->BytesPerPixel);
    }
  }
  SDL_UnlockSurface(surface_);
}

Image Canvas::snapshot() const {
  Image out{surface_->w, surface_->h, std::vector<std::uint32_t>(static_cast<std::size_t>(surface_->w) * surface_->h)};
  SDL_LockSurface(surface_);
  const SDL_PixelFormat* f = surface_->format;
  for (int y = 0; y < surface_->h; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * surface_->w;
    if (f->format == SDL_PIXELFORMAT_RGB888) {
      std::memcpy(dst, row, static_cast<std::size_t>(surface_->w) * 4);
      for (int x = 0; x < surface_->w; ++x) dst[x] &= 0xFFFFFFu;
      continue;
    }
    for (int x = 0; x < surface_->w; ++x) {
      Uint32 pixel = 0;
      std::memcpy(&pixel, row + x * f->BytesPerPixel, f->BytesPerPixel);
      Uint8 r, g, b;
      SDL_GetRGB(pixel, f, &r, &g, &b);
      dst[x] = (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | b;
    }
  }
  SDL_UnlockSurface(surface_);
  return out;
}

}  // namespace platform
