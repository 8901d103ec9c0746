// SPDX-License-Identifier: GPL-3.0-or-later
// How many bits a pixel the window's display has, for the line that says
// why the game cannot draw on it: SDL names no format for a palette.
#pragma once

#include <string>

struct SDL_Window;

namespace platform {

// The X screen's depth, or 0 where the window is on no X display.
int display_depth(SDL_Window* window);

// The depth of the default screen of the X display that DISPLAY names, or
// 0 when it cannot be reached (or there is no X11 here). SDL3 crashes
// starting its x11 driver on a screen it cannot serve (a palette of 8 bits
// a pixel), so the game looks first.
int x11_display_depth();

// True for the depths some path of SDL's draws the game on.
bool drawable_depth(int depth);

// The line saying that the game cannot draw on a display of that depth.
std::string undrawable_depth(int depth);

}  // namespace platform
