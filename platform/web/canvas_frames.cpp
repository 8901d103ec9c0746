// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/canvas_frames.h"

#include <SDL.h>
#include <emscripten.h>

namespace platform {
namespace {

// The JavaScript below is not C++: clang-format would split its operators.
// clang-format off

// One ImageData over the frame's bytes, made again only when the memory or
// the frame moved (a grown memory is a new buffer): putImageData copies the
// box given of them into the canvas, with nothing converted on the way.
EM_JS(void, put_frame, (const void* pixels, int width, int height, int left, int top, int right, int bottom), {
  var frame = Module['oxtavelFrame'];
  if (!frame || frame.buffer !== HEAPU8.buffer || frame.pixels !== pixels || frame.image.width !== width ||
      frame.image.height !== height) {
    frame = Module['oxtavelFrame'] = {
      context: Module['canvas'].getContext('2d'),
      buffer: HEAPU8.buffer,
      pixels: pixels,
      image: new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height)
    };
  }
  frame.context.putImageData(frame.image, 0, 0, left, top, right - left, bottom - top);
});

// clang-format on

}  // namespace

CanvasFrames::CanvasFrames(SDL_Window* window, Damage& damage) : window_(window), damage_(damage) {}

CanvasFrames::~CanvasFrames() {
  if (surface_) SDL_FreeSurface(surface_);
}

SDL_Surface* CanvasFrames::surface() {
  if (surface_) return surface_;
  // The canvas keeps the size it was made with: so does the frame.
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  // ABGR8888 is the bytes R, G, B, A in memory. SDL's fills and blits onto
  // it keep the alpha opaque, as the canvas's text blend does.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
  return surface_;
}

bool CanvasFrames::show() {
  if (!surface_) return false;
  // The canvas shows the rest already: it keeps what it was last given.
  if (!damage_.empty())
    put_frame(surface_->pixels, surface_->w, surface_->h, damage_.left, damage_.top, damage_.right, damage_.bottom);
  damage_.clear();
  return true;
}

}  // namespace platform
