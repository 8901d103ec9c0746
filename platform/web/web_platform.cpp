// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/web_platform.h"

#include <emscripten.h>

namespace platform {
namespace {

// SDL_GetDesktopDisplayMode reports the screen's size, not the page's.
EM_JS(int, viewport_width, (), { return Math.round(window.innerWidth * (window.devicePixelRatio || 1)); });
EM_JS(int, viewport_height, (), { return Math.round(window.innerHeight * (window.devicePixelRatio || 1)); });

}  // namespace

Size WebPlatform::desktop_size() { return {viewport_width(), viewport_height()}; }

std::uint32_t WebPlatform::window_flags() const { return 0; }

}  // namespace platform
