// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/window_surface.h"

#include <SDL.h>

namespace platform {
namespace {

// A plain copy (converting the pixels where the formats differ), cut off at
// the edges of the smaller one.
bool copy_frame(SDL_Surface* from, SDL_Surface* to, std::string& error) {
  SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
  if (SDL_BlitSurface(from, nullptr, to, nullptr) == 0) return true;
  error = std::string("cannot copy the frame onto the window's surface in ") +
          SDL_GetPixelFormatName(to->format->format) + ": " + SDL_GetError();
  return false;
}

}  // namespace

void WindowSurface::Free::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

WindowSurface::WindowSurface(SurfaceSource& source) : source_(source) {}

WindowSurface::~WindowSurface() = default;

bool WindowSurface::takes_canvas(const SDL_Surface* surface) const {
  return surface->w == size_.width && surface->h == size_.height && SurfaceCanvas::draws_on(surface);
}

bool WindowSurface::make_own_frame(std::string& error) {
  // The format the window's surface has under X11 at depth 24, so that the
  // game draws the same pixels whichever way they reach the screen.
  own_.reset(SDL_CreateRGBSurfaceWithFormat(0, size_.width, size_.height, 32, SDL_PIXELFORMAT_RGB888));
  if (own_) return true;
  error = "cannot make a " + std::to_string(size_.width) + "x" + std::to_string(size_.height) +
          " frame to draw on: " + SDL_GetError();
  return false;
}

bool WindowSurface::open(Size size, std::string& error) {
  size_ = size;
  SDL_Surface* surface = source_.surface();
  if (!surface) {
    error = std::string("cannot reach the window's surface: ") + SDL_GetError();
    return false;
  }
  if (!takes_canvas(surface) && !make_own_frame(error)) return false;
  canvas_ = std::make_unique<SurfaceCanvas>(own_ ? own_.get() : surface);
  return use(surface, error);
}

bool WindowSurface::use(SDL_Surface* window_surface, std::string& error) {
  window_ = window_surface;
  if (!own_) return true;
  // The frame keeps its place at the top left: where the window's surface
  // reaches beyond it, black.
  if (SDL_FillRect(window_, nullptr, SDL_MapRGB(window_->format, 0, 0, 0)) != 0) {
    error = std::string("cannot clear the window's surface: ") + SDL_GetError();
    return false;
  }
  if (!copy_frame(own_.get(), window_, error)) return false;
  if (!takes_canvas(window_)) return true;
  // The window's surface has the layout's size again: the game draws on it
  // straight, as before, and the frame of its own is let go.
  canvas_->retarget(window_);
  own_.reset();
  return true;
}

bool WindowSurface::present(std::string& error) {
  if (own_ && !copy_frame(own_.get(), window_, error)) return false;
  if (source_.show()) return true;
  if (!take_up_new_surface(error)) return false;
  if (source_.show()) return true;
  error = std::string("cannot show the window's surface: ") + SDL_GetError();
  return false;
}

bool WindowSurface::take_up_new_surface(std::string& error) {
  // The game draws only what changes, so the frame must outlive the old
  // surface, which ends when the new one is handed out: where the canvas
  // drew on the window's surface itself, its frame is copied first.
  if (!own_) {
    if (!make_own_frame(error) || !copy_frame(window_, own_.get(), error)) return false;
    canvas_->retarget(own_.get());
  }
  SDL_Surface* now = source_.surface();
  if (!now) {
    error = std::string("the window has no surface to draw on any more: ") + SDL_GetError();
    return false;
  }
  return use(now, error);
}

}  // namespace platform
