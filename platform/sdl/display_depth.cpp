// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/display_depth.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform {

int display_depth(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // DefaultDepth reads the connection's own record: nothing more is linked.
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
    return DefaultDepth(info.info.x11.display, DefaultScreen(info.info.x11.display));
#else
  (void)window;
#endif
  // Also reached when the window query fails, so 0 means unknown, not a depth.
  return 0;
}

int x11_display_depth() {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  // The macros read the open connection's record, so the depth is taken before the display is
  // closed.
  const int depth = DefaultDepth(display, DefaultScreen(display));
  XCloseDisplay(display);
  return depth;
#else
  return 0;
#endif
}

bool drawable_depth(int depth) {
  // Exact matches, not a range: 24 passes, 8 fails, and so does the 0 of an unknown depth.
  for (int known : {15, 16, 24, 30, 32})
    if (depth == known) return true;
  return false;
}

// The depths in this text repeat the list in drawable_depth(); change both together.
std::string undrawable_depth(int depth) {
  return "the display has " + std::to_string(depth) +
         " bits a pixel, which the game cannot draw on: it needs a depth of 15, 16, 24, 30 or 32";
}

}  // namespace platform
