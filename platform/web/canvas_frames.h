// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's frames: the game draws on a surface of its own whose bytes
// are in the canvas's order (red, green, blue, alpha), and each present
// hands the part drawn on since the last present (damage.h) to the canvas
// as it lies in the program's memory. SDL's own path converts every pixel
// in JavaScript first. The browser paints the canvas as it stands at its
// next frame.
#pragma once

#include "platform/sdl/window_surface.h"
#include "platform/web/damage.h"

struct SDL_Window;

namespace platform {

class CanvasFrames final : public SurfaceSource {
 public:
  CanvasFrames(SDL_Window* window, Damage& damage);
  ~CanvasFrames() override;
  CanvasFrames(const CanvasFrames&) = delete;
  CanvasFrames& operator=(const CanvasFrames&) = delete;

  // The one surface, of the window's size, made at the first call.
  SDL_Surface* surface() override;
  // Puts what was drawn on the canvas, and resets the damage.
  bool show() override;

 private:
  SDL_Window* window_;
  Damage& damage_;
  SDL_Surface* surface_ = nullptr;
};

}  // namespace platform
