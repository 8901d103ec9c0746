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
  return 0;
}

}  // namespace platform
