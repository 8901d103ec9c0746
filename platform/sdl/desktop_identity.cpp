// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/desktop_identity.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture_pixels.h"
#include "platform/read_file.h"

namespace platform {

void name_the_application() {
  // SDL 2.26 reads these from the environment, not as hints.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", application_id, 0);
  // The last argument, 0, tells SDL_setenv to keep a value already in the environment.
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", application_id, 0);
}

void name_the_window(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads the version from the record to know its layout, so it must be set before the query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  const char* set = SDL_getenv("SDL_VIDEO_X11_WMCLASS");
  // A variable that is set but empty counts as unset and gives application_id.
  std::string name = set && *set ? set : application_id;
  // XClassHint takes writable char pointers, hence the local string, which must outlive the call
  // below.
  XClassHint hint{name.data(), name.data()};
  XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
#else
  (void)window;
#endif
}

Picture load_window_icon(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  // The reason in error is dropped: a failed read and a failed decode both end as an empty
  // picture.
  if (!read_file(path, bytes, error)) return {};
  return Picture::decode_png(bytes, error);
}

void give_window_its_icon(SDL_Window* window) {
  const Picture icon = load_window_icon(window_icon_file);
  // SDL copies the pixels into the window's property.
  if (icon) SDL_SetWindowIcon(window, icon.pixels().surface);
}

}  // namespace platform
