// SPDX-License-Identifier: GPL-3.0-or-later
// Inside a Picture: the SDL surface it owns, for the canvas to draw from.
#pragma once

struct SDL_Surface;

namespace platform {

struct PicturePixels {
  explicit PicturePixels(SDL_Surface* owned) : surface(owned) {}
  ~PicturePixels();
  PicturePixels(const PicturePixels&) = delete;
  PicturePixels& operator=(const PicturePixels&) = delete;

  SDL_Surface* const surface;
};

}  // namespace platform
