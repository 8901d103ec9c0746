// SPDX-License-Identifier: GPL-3.0-or-later
// What the video driver SDL chose means for the game: whether a person can
// see its window, and which kind of window surface suits it. The names are
// SDL's (SDL_GetCurrentVideoDriver), compared without regard to case.
#pragma once

#include <string_view>

namespace platform {

// True for the drivers that put a window on a screen a person looks at,
// whatever their name (x11, wayland, windows, cocoa, kmsdrm, android ...);
// false for SDL's offscreen and dummy (also named evdev), which show
// nothing, and for no name at all.
bool shows_a_screen(std::string_view driver);

// True when `driver` is one of the comma-separated names in `asked` (the
// user's SDL_VIDEODRIVER, empty when unset).
bool asked_for(std::string_view driver, std::string_view asked);

// True when SDL, asked for `asked` (the user's SDL_VIDEODRIVER, empty when
// unset), may choose a driver that shows a screen: unless every name in
// the list is of a driver that shows nothing.
bool may_choose_a_screen(std::string_view asked);

// True for the drivers that show a window through a plain surface of their
// own (x11's shared memory, Windows' GDI bitmap, the browser's canvas).
// Wayland has none: SDL reaches its windows only through its texture path.
// Dummy and offscreen have plain framebuffers too, but show nothing, so SDL
// is left to choose there.
bool has_plain_surface(std::string_view driver);

}  // namespace platform
