// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/web_platform.h"

#include <SDL.h>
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

// A pause waits on the worker's timer (timer-worker.js): a hidden tab may
// hold the page's own timers to one a second (Firefox does), a worker's
// keep their time. The page's own timer stands by, in case the worker
// could not start (its file missing, a policy refusing it): whichever
// fires first ends the pause, as emscripten_sleep ends it.
// clang-format off
EM_JS(void, start_clock, (), {
  var clock = null;
  try {
    clock = new Worker('timer-worker.js');
    clock.onmessage = function(event) {
      if (clock.wake && event.data === clock.id) clock.wake();
    };
  } catch (error) {
    clock = null;
  }
  Module['oxtavelClock'] = clock;
});

EM_JS(void, wait_on_clock, (int milliseconds), {
  Asyncify.handleSleep(function(wakeUp) {
    var clock = Module['oxtavelClock'];
    var fallback;
    var wake = function() {
      if (clock) clock.wake = null;
      clearTimeout(fallback);
      callUserCallback(wakeUp);
    };
    fallback = setTimeout(wake, milliseconds);
    if (!clock) return;
    clock.id = (clock.id || 0) + 1;
    clock.wake = wake;
    clock.postMessage({id: clock.id, ms: milliseconds});
  });
});

// SDL's backend learns where the pointer is only from mousemove and
// mouseenter: a press with no move before it (a pen, an assistive click, a
// scripted press) would be handled where the pointer was last seen. Before
// any of SDL's listeners, on the window, each press on the canvas first
// moves SDL's pointer to where it is made.
EM_JS(void, move_to_presses, (), {
  var canvas = Module['canvas'];
  addEventListener('mousedown', function(event) {
    if (event.target === canvas) canvas.dispatchEvent(new MouseEvent('mousemove', event));
  }, true);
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

WebPlatform::WebPlatform() : canvas_(damage_) {
  start_clock();
  move_to_presses();
}

Canvas& WebPlatform::canvas() { return canvas_.on(SdlPlatform::canvas()); }

std::vector<EventType> WebPlatform::take_events() {
  // What a pass presented shows at this frame; the events are those that
  // came until it.
  wait_for_next_frame();
  return SdlPlatform::take_events();
}

Size WebPlatform::desktop_size() { return screen_within({viewport_width(), viewport_height()}); }

void WebPlatform::speak(const std::string& line) {
  // The same line again, nothing spoken between, is the same screen drawn
  // again (a game restarted twice over): a screen reader would say it twice.
  if (line == spoken_) return;
  spoken_ = line;
  speak_in_page(line.c_str());
}

void WebPlatform::pause(int milliseconds) {
  // What is waiting goes into SDL's queue first, as on the desktop.
  SDL_PumpEvents();
  wait_on_clock(milliseconds);
}

std::string WebPlatform::data_folder() { return "the site's oxtavel.data"; }

std::uint32_t WebPlatform::window_flags() const { return 0; }

std::unique_ptr<SurfaceSource> WebPlatform::surface_source(SDL_Window* window) {
  return std::make_unique<CanvasFrames>(window, damage_);
}

}  // namespace platform
