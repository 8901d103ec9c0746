// SPDX-License-Identifier: GPL-3.0-or-later
// The window's drawing surface, which the system may replace at any moment
// (a window manager's resize, a screen shrunk and grown back, a move to
// another monitor), and whose format is the display's. The game draws on
// one Canvas throughout, always of the layout's size: straight on the
// window's surface when that has exactly the layout's size and a format the
// canvas draws on (the plain 32-bit case, which costs no copy), otherwise on
// a frame of its own that every present copies onto the window's surface,
// converting its pixels to the display's format. So whatever was drawn,
// while the surface was smaller too, is on the screen again whole once the
// surface has the layout's size again.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/surface_canvas.h"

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
  ~WindowSurface();
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;

  // Takes the window's first surface for a layout of `size`; false, with a
  // one-line reason, when it has none or there is no memory for a frame.
  bool open(Size size, std::string& error);
  SurfaceCanvas& canvas() { return *canvas_; }
  // Shows the frame. Showing fails once the system has replaced the
  // window's surface, whatever changed (its size, one side of it, or
  // nothing): then the new surface is taken up, with the frame, and shown.
  // False, with a one-line reason, when there is no surface or it still
  // cannot be shown.
  bool present(std::string& error);

 private:
  struct Free {
    void operator()(SDL_Surface* surface) const;
  };
  bool takes_canvas(const SDL_Surface* surface) const;
  bool make_own_frame(std::string& error);
  bool use(SDL_Surface* window_surface, std::string& error);
  bool take_up_new_surface(std::string& error);

  SurfaceSource& source_;
  Size size_;
  SDL_Surface* window_ = nullptr;
  // The frame, when the canvas cannot draw on the window's surface itself.
  std::unique_ptr<SDL_Surface, Free> own_;
  std::unique_ptr<SurfaceCanvas> canvas_;
};

}  // namespace platform
