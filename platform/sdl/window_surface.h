// SPDX-License-Identifier: GPL-3.0-or-later
// The window's drawing surface, which the system may replace at any moment
// (a window manager's resize, a move to another monitor). The game draws on
// one Canvas throughout; it moves onto each new surface with the frame it
// held, so that what was drawn once stays on the screen.
#pragma once

#include <memory>
#include <string>

#include "platform/canvas.h"
#include "platform/platform.h"

struct SDL_Surface;

namespace platform {

// What a window does with its surface: SDL_GetWindowSurface and
// SDL_UpdateWindowSurface in production, a fake in tests.
class SurfaceSource {
 public:
  virtual ~SurfaceSource() = default;
  // The surface the window has now, or null when it has none. Handing out
  // a new one ends the one before, pixels and all.
  virtual SDL_Surface* surface() = 0;
  // Copies the surface to the screen; false when it failed, as it does once
  // the system has replaced the surface.
  virtual bool show() = 0;
};

class WindowSurface {
 public:
  explicit WindowSurface(SurfaceSource& source);
  // Takes the window's first surface; false when it has none.
  bool open();
  Canvas& canvas() { return *canvas_; }
  // The window's size changed: unless it is the surface's size still, the
  // next present takes up the window's new surface before showing it. (A
  // replacement that comes without a change of size is seen when showing
  // fails.)
  void size_changed(Size size);
  // Shows the canvas; when that fails, takes up the window's new surface
  // and shows again. False, with a one-line reason, when there is no
  // surface or it still cannot be shown.
  bool present(std::string& error);

 private:
  bool take_up_new_surface(std::string& error);

  SurfaceSource& source_;
  std::unique_ptr<Canvas> canvas_;
  bool stale_ = false;
};

}  // namespace platform
