// SPDX-License-Identifier: GPL-3.0-or-later
// The browser binding: SDL's emscripten backend drawing into the page's
// canvas, which the page stretches over the whole viewport. Everything but
// the desktop's size and the window's flags is the SDL binding's.
#pragma once

#include "platform/sdl/sdl_platform.h"

namespace platform {

class WebPlatform final : public SdlPlatform {
 public:
  // The viewport at this moment, in device pixels: CSS pixels times the
  // device pixel ratio, so that a high-density screen gets a picture drawn
  // pixel for pixel at the same proportions.
  Size desktop_size() override;

 protected:
  // A plain window: asked for full screen, SDL would switch the browser to
  // full screen on the first click and letterbox the picture.
  std::uint32_t window_flags() const override;
};

}  // namespace platform
