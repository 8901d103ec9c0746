// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's frames: the game draws on a surface of its own whose bytes
// are in the canvas's order (red, green, blue, alpha), and each present
// hands those bytes to the canvas as they lie in the program's memory, then
// gives the browser its turn until its next animation frame. SDL's own path
// converts every pixel in JavaScript first.
#pragma once

#include "platform/sdl/window_surface.h"

struct SDL_Window;

namespace platform {

class CanvasFrames final : public SurfaceSource {
 public:
  explicit CanvasFrames(SDL_Window* window);
  ~CanvasFrames() override;
  CanvasFrames(const CanvasFrames&) = delete;
  CanvasFrames& operator=(const CanvasFrames&) = delete;

  // The one surface, of the window's size, made at the first call.
  SDL_Surface* surface() override;
  // Puts the frame on the canvas, then waits for the browser's next frame.
  bool show() override;

 private:
  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
};

}  // namespace platform
