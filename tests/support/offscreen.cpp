// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/offscreen.h"

#include <SDL.h>

#include <string>

#include "platform/platform.h"

namespace support {
namespace {

// Makes 32-bit SDL surfaces for canvases to draw on and copies their pixels out as plain images.
// The surface is made before the canvas base that draws on it, and the canvas keeps its pointer to
// free it at the end. Reading back goes through the surface's own colour shifts, so images from
// different pixel layouts can be compared.
SDL_Surface* make_surface(int width, int height, PixelFormat format) {
  // Indexed by PixelFormat, so the order must follow the enum.
  static constexpr Uint32 sdl_format[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGR888,
                                          SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888};
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, sdl_format[static_cast<std::size_t>(format)]);
  if (!s)
    platform::fail("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                   " drawing surface: " + SDL_GetError());
  return s;
}

}  // namespace

// The base is built first, so surface() already gives the new surface; later retargeting does not
// change owned_.
OffscreenCanvas::OffscreenCanvas(int width, int height, PixelFormat format)
    : SurfaceCanvas(make_surface(width, height, format)), owned_(surface()) {}

OffscreenCanvas::~OffscreenCanvas() { SDL_FreeSurface(owned_); }

std::unique_ptr<OffscreenCanvas> offscreen(int width, int height, PixelFormat format) {
  return std::make_unique<OffscreenCanvas>(width, height, format);
}

Image snapshot(const platform::SurfaceCanvas& canvas) {
  SDL_Surface* surface = canvas.surface();
  const auto w = static_cast<std::size_t>(surface->w);
  Image out{surface->w, surface->h, std::vector<std::uint32_t>(w * static_cast<std::size_t>(surface->h))};
  SDL_LockSurface(surface);
  const SDL_PixelFormat* f = surface->format;
  for (int y = 0; y < surface->h; ++y) {
    // Rows are stepped by pitch, in bytes, as SDL may pad them.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * surface->pitch);
    std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * w;
    for (std::size_t x = 0; x < w; ++x) {
      const Uint32 p = row[x];
      // In ABGR, 0xFF332211 becomes 0x112233; alpha is dropped.
      dst[x] = (((p >> f->Rshift) & 0xFFu) << 16) | (((p >> f->Gshift) & 0xFFu) << 8) | ((p >> f->Bshift) & 0xFFu);
    }
  }
  SDL_UnlockSurface(surface);
  return out;
}

}  // namespace support
