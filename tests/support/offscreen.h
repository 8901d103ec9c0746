// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests draw on and read back: canvases on off-screen surfaces of
// their own, and copies of what a canvas's surface holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/surface_canvas.h"

namespace support {

// A copy of what a surface held, as 0xRRGGBB words row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  platform::Colour at(int x, int y) const {
    std::uint32_t p =
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
  }
  bool operator==(const Image&) const = default;
};

// The 32-bit pixel formats an off-screen canvas can be made in, named as
// SDL names them: the colours' bytes from the highest down, x unused.
enum class PixelFormat { xrgb8888, argb8888, xbgr8888, abgr8888, rgba8888 };

// A canvas on an off-screen surface that it owns for as long as it lives,
// whatever it is retargeted to.
class OffscreenCanvas final : public platform::SurfaceCanvas {
 public:
  OffscreenCanvas(int width, int height, PixelFormat format);
  ~OffscreenCanvas() override;
  OffscreenCanvas(const OffscreenCanvas&) = delete;
  OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

 private:
  SDL_Surface* owned_;
};

// By default in XRGB (SDL's RGB888), the format of the window's surface under
// X11, so that the tests draw what the screen shows there, pixel for pixel.
// A surface that cannot be made ends the program through platform::fail.
std::unique_ptr<OffscreenCanvas> offscreen(int width, int height, PixelFormat format = PixelFormat::xrgb8888);

// What the canvas's surface holds now, whichever of its formats it is in.
Image snapshot(const platform::SurfaceCanvas& canvas);

}  // namespace support
