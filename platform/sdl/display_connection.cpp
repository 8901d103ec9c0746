// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_WAYLAND)
#include <poll.h>
#include <wayland-client-core.h>

#include <cstdio>
#include <cstring>
#endif

#include <cstdlib>

#include "platform/one_line.h"
#include "platform/platform.h"

namespace platform {
namespace {

bool lost = false;

#if defined(SDL_VIDEO_DRIVER_WAYLAND)
wl_display* wayland = nullptr;
int wayland_socket = -1;
// Made while all is well, for a signal handler to write as it is.
char wayland_lost_line[512] = "";

std::string wayland_lost() {
  // Where libwayland looked for the compositor when SDL connected.
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return std::string("lost the connection to the Wayland display ") + (name && *name ? name : "wayland-0");
}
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
  wayland_socket = -1;
#endif
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) game_window = info.info.x11.window;
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  if (info.subsystem == SDL_SYSWM_WAYLAND) {
    wayland = info.info.wl.display;
    wayland_socket = wl_display_get_fd(wayland);
    const std::string line = "oxtavel: " + one_line(wayland_lost()) + "\n";
    std::snprintf(wayland_lost_line, sizeof wayland_lost_line, "%s", line.c_str());
  }
#endif
}

std::string broken_connection() {
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  if (wayland && wl_display_get_error(wayland) != 0) {
    lost = true;
    return wayland_lost();
  }
#endif
  return "";
}

bool display_connection_lost() { return lost; }

bool wayland_hung_up(const char*& line, std::size_t& size) {
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  if (wayland_socket < 0) return false;
  // A compositor that has gone leaves its end of the socket hung up.
  pollfd socket{wayland_socket, POLLIN, 0};
  if (::poll(&socket, 1, 0) != 1 || (socket.revents & POLLHUP) == 0) return false;
  line = wayland_lost_line;
  size = std::strlen(wayland_lost_line);
  return size > 0;
#else
  static_cast<void>(line);
  static_cast<void>(size);
  return false;
#endif
}

}  // namespace platform
