// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/wayland_log.h"

#include <SDL.h>

#if defined(SDL_VIDEO_DRIVER_WAYLAND)
#include <wayland-client-core.h>

#include <cstdarg>
#include <cstdio>
#endif

namespace platform {
namespace {

#if defined(SDL_VIDEO_DRIVER_WAYLAND)
void drop(const char* /*format*/, va_list /*arguments*/) {}

// What libwayland's default handler does.
void to_stderr(const char* format, va_list arguments) { std::vfprintf(stderr, format, arguments); }
#endif

}  // namespace

QuietWaylandProbe::QuietWaylandProbe() {
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  // libwayland keeps one handler for the whole process, so probes must not overlap: the first to
  // end brings the lines back for both.
  wl_log_set_handler_client(drop);
#endif
}

QuietWaylandProbe::~QuietWaylandProbe() {
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  // libwayland has no call to read the earlier handler, so this sets a fixed one, whatever was
  // there before.
  wl_log_set_handler_client(to_stderr);
#endif
}

}  // namespace platform
