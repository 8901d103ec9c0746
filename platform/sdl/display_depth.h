// SPDX-License-Identifier: GPL-3.0-or-later
// How many bits a pixel the window's display has, for the line that says
// why the game cannot draw on it: SDL names no format for a palette.
#pragma once

struct SDL_Window;

namespace platform {

// The X screen's depth, or 0 where the window is on no X display.
int display_depth(SDL_Window* window);

}  // namespace platform
