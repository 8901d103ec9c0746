// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/window_surface.h"

#include <SDL.h>

namespace platform {

WindowSurface::WindowSurface(SurfaceSource& source) : source_(source) {}

bool WindowSurface::open() {
  SDL_Surface* surface = source_.surface();
  if (!surface) return false;
  canvas_ = std::make_unique<Canvas>(surface);
  return true;
}

void WindowSurface::size_changed(Size size) {
  // SDL tells of a size change at start-up too, for a surface that stays:
  // taking it up again would only copy a frame onto itself.
  if (size.width != canvas_->width() || size.height != canvas_->height()) stale_ = true;
}

bool WindowSurface::present(std::string& error) {
  if (stale_ && !take_up_new_surface(error)) return false;
  if (source_.show()) return true;
  if (!take_up_new_surface(error)) return false;
  if (source_.show()) return true;
  error = std::string("cannot show the window's surface: ") + SDL_GetError();
  return false;
}

bool WindowSurface::take_up_new_surface(std::string& error) {
  // The game draws only what changes, so the new surface, whose pixels are
  // undefined, must start with the frame the old one held. The old one ends
  // when the new one is handed out: copy its frame first.
  SDL_Surface* old = canvas_->surface();
  SDL_Surface* frame = SDL_ConvertSurface(old, old->format, 0);
  if (!frame) {
    error = std::string("cannot keep the frame for the window's new surface: ") + SDL_GetError();
    return false;
  }
  SDL_Surface* now = source_.surface();
  if (!now) {
    SDL_FreeSurface(frame);
    error = std::string("the window has no surface to draw on any more: ") + SDL_GetError();
    return false;
  }
  // The layout stays as it was computed at start-up: the frame keeps its
  // place at the top left, cut off or with black beyond it.
  SDL_FillRect(now, nullptr, SDL_MapRGB(now->format, 0, 0, 0));
  SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(frame, nullptr, now, nullptr);
  SDL_FreeSurface(frame);
  canvas_->retarget(now);
  stale_ = false;
  return true;
}

}  // namespace platform
