// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/web/canvas_frames.h"

namespace platform {
namespace {

// SDL_GetDesktopDisplayMode reports the screen's size, not the page's.
EM_JS(int, viewport_width, (), { return Math.round(window.innerWidth * (window.devicePixelRatio || 1)); });
EM_JS(int, viewport_height, (), { return Math.round(window.innerHeight * (window.devicePixelRatio || 1)); });
// The browser's turn, until it shows its next frame: the program resumes
// in the next animation frame's callback, so the main loop runs a pass per
// display frame, and while the page is hidden, when the browser shows no
// frames, none at all. The pauses wait on timers, which run meanwhile. The
// program resumes as after emscripten_sleep, through callUserCallback,
// which ends it quietly when it calls exit().
// clang-format off
EM_JS(void, wait_for_next_frame, (), {
  Asyncify.handleSleep(function(wakeUp) {
    requestAnimationFrame(function() { callUserCallback(wakeUp); });
  });
});
// clang-format on

// page.js gives the live region its text.
EM_JS(void, speak_in_page, (const char* line), {
  if (window.oxtavelSpeak) window.oxtavelSpeak(UTF8ToString(line));
});

}  // namespace

Size screen_within(Size viewport) {
  // The board's side is W / 3 + W / 8 = 11 W / 24: wider than 24 H / 11,
  // its top and bottom rows would leave the screen.
  const int width = std::min(viewport.width, 24 * viewport.height / 11);
  // Narrower than 4 : 3, the menu's buttons would be squeezed into tall boxes.
  const int height = std::min(viewport.height, 3 * width / 4);
  return {width, height};
}

WebPlatform::WebPlatform() : canvas_(damage_) {}

Canvas& WebPlatform::canvas() { return canvas_.on(SdlPlatform::canvas()); }

std::vector<EventType> WebPlatform::take_events() {
  // What a pass presented shows at this frame; the events are those that
  // came until it.
  wait_for_next_frame();
  return SdlPlatform::take_events();
}

Size WebPlatform::desktop_size() { return screen_within({viewport_width(), viewport_height()}); }

void WebPlatform::speak(const std::string& line) { speak_in_page(line.c_str()); }

std::string WebPlatform::data_folder() { return "the site's oxtavel.data"; }

std::uint32_t WebPlatform::window_flags() const { return 0; }

std::unique_ptr<SurfaceSource> WebPlatform::surface_source(SDL_Window* window) {
  return std::make_unique<CanvasFrames>(window, damage_);
}

}  // namespace platform
