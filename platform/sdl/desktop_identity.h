// SPDX-License-Identifier: GPL-3.0-or-later
// How the desktop tells the game's window for the game's: its class (X11's
// WM_CLASS, Wayland's app id), which is the desktop entry's name and its
// StartupWMClass, and the icon on the window (X11's _NET_WM_ICON). A dock
// or task bar then shows the entry's name and icon, not a generic one.
#pragma once

#include <string>

#include "platform/picture.h"

struct SDL_Window;

namespace platform {

inline constexpr char application_id[] = "org.oxtavel.Oxtavel";
// Read from the folder the game runs in, as the data files are: the
// installed data folder holds a link to the installed icon, assets/ one to
// the icon in packaging/.
inline constexpr char window_icon_file[] = "Oxtavel.Icon.png";

// Before SDL starts its video, which reads the class once. A class the
// user set in the environment (SDL_VIDEO_X11_WMCLASS,
// SDL_VIDEO_WAYLAND_WMCLASS) wins.
void name_the_application();

// Gives an X11 window, before it is mapped, the class of
// name_the_application() as both parts of WM_CLASS, as SDL2 does itself:
// SDL3 (under sdl2-compat) names the instance part after the executable.
// Does nothing on any other system.
void name_the_window(SDL_Window* window);

// The icon in that file, or an empty picture when it is missing or not a
// usable PNG: the icon is the desktop's decoration, not part of the game,
// so without it the game plays on with whatever icon the desktop gives.
Picture load_window_icon(const std::string& path);

// Gives the window the icon of window_icon_file, where there is one.
void give_window_its_icon(SDL_Window* window);

}  // namespace platform
