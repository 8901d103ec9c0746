// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_WAYLAND)
#include <wayland-client-core.h>
#endif

#include <cstdlib>

#include "platform/platform.h"

namespace platform {
namespace {

bool lost = false;

#if defined(SDL_VIDEO_DRIVER_WAYLAND)
wl_display* wayland = nullptr;
#endif

#if defined(SDL_VIDEO_DRIVER_X11)
Window game_window = 0;

std::string x11_display_name(Display* display) { return DisplayString(display); }

// Xlib calls these from inside its own calls, with the connection in no
// state for another request: the fatal path leaves the display alone. Once
// on it, a library's own clean-up at exit that meets the broken connection
// again ends the process there.
int on_x11_io_error(Display* display) {
  if (lost) std::_Exit(1);
  lost = true;
  fail("lost the connection to the X display " + x11_display_name(display));
}

int on_x11_error(Display* display, XErrorEvent* error) {
  if (lost) std::_Exit(1);
  lost = true;
  const bool on_window = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (on_window && game_window != 0 && error->resourceid == game_window)
    fail("lost the game's window on the X display " + x11_display_name(display) + ": another program destroyed it");
  char text[256] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  fail("the X display " + x11_display_name(display) + " refused a request of the game: " + text);
}
#endif

}  // namespace

void watch_x11_connection() {
#if defined(SDL_VIDEO_DRIVER_X11)
  XSetIOErrorHandler(on_x11_io_error);
  // SDL's own handler restores the desktop's mode and then hands the error
  // to Xlib's, which prints it and exits; the game never changes the mode.
  XSetErrorHandler(on_x11_error);
#endif
}

void watch_window(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  game_window = 0;
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  wayland = nullptr;
#endif
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) game_window = info.info.x11.window;
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  if (info.subsystem == SDL_SYSWM_WAYLAND) wayland = info.info.wl.display;
#endif
}

std::string broken_connection() {
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  if (wayland && wl_display_get_error(wayland) != 0) {
    lost = true;
    // Where libwayland looked for the compositor when SDL connected.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return std::string("lost the connection to the Wayland display ") + (name && *name ? name : "wayland-0");
  }
#endif
  return "";
}

bool display_connection_lost() { return lost; }

}  // namespace platform
