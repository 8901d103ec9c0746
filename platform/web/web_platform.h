// SPDX-License-Identifier: GPL-3.0-or-later
// The browser binding: SDL's emscripten backend drawing into the page's
// canvas, which the page fits into the viewport, centred. It changes the
// SDL binding's steps declared below and speaks, which the desktop does
// not; everything else is the SDL binding's.
#pragma once

#include "platform/sdl/sdl_platform.h"
#include "platform/web/damage.h"

namespace platform {

// The largest part of a viewport whose shape the game's layout shows
// whole: no wider than the board fits, no narrower than 4 : 3. A viewport
// of a shape in between is the screen as it is.
Size screen_within(Size viewport);

class WebPlatform final : public SdlPlatform {
 public:
  WebPlatform();

  // The screen within the viewport at this moment, in device pixels: CSS
  // pixels times the device pixel ratio, so that a high-density screen
  // gets a picture drawn pixel for pixel at the same proportions.
  Size desktop_size() override;
  // The window's canvas, keeping count of what is drawn on it.
  Canvas& canvas() override;
  // Waits for the browser's next animation frame first: the main loop
  // takes the events once a pass, so it runs a pass per display frame.
  std::vector<EventType> take_events() override;
  // Into the page's live region, for screen readers; a line the region
  // holds already is not said again.
  void speak(const std::string& line) override;
  // On a worker's timer, which keeps its time in a hidden tab.
  void pause(int milliseconds) override;
  // The files are not in a folder of the visitor's: they came in the
  // site's data package.
  std::string data_folder() override;

 protected:
  // A plain window: asked for full screen, SDL would switch the browser to
  // full screen on the first click and letterbox the picture.
  std::uint32_t window_flags() const override;
  // The canvas's own frames (canvas_frames.h), not SDL's converting path.
  std::unique_ptr<SurfaceSource> surface_source(SDL_Window* window) override;

 private:
  Damage damage_;
  DamageCanvas canvas_;
  std::string spoken_;
};

}  // namespace platform
