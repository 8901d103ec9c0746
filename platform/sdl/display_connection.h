// SPDX-License-Identifier: GPL-3.0-or-later
// The connection to the display server, and its loss: the X server or the
// Wayland compositor gone, or the game's window destroyed by another
// program. Each is a failure the game ends on with its own line, naming
// the display, never Xlib's lines and exit, nor the orderly exit that SDL's
// quit event asks for.
#pragma once

#include <cstddef>
#include <string>

struct SDL_Window;

namespace platform {

// From now on, under SDL's x11 driver, Xlib's reports of a broken
// connection and of a request the server refused (one on the game's window,
// once another program has destroyed it) end the game through
// platform::fail. Once SDL has connected.
void watch_x11_connection();

// The game's window, once it exists: the X window for the line that names
// it, the Wayland connection for broken_connection(). Null, before SDL
// lets them go, for none.
void watch_window(SDL_Window* window);

// The line telling that the connection to the window's Wayland display is
// broken, or empty while it stands (and under any other driver). SDL
// reports a broken connection only as its quit event, which a desktop's
// request to close sends too; and once it is broken, the next look at the
// events can spin for ever in libdecor, which keeps dispatching a queue
// that no dispatch empties any more.
std::string broken_connection();

// True once the connection was found broken: the display is then not
// spoken to again, not even to be shut down.
bool display_connection_lost();

// For the fatal signals' handler (async-signal-safe, allocating nothing):
// whether the Wayland compositor has hung up on the game, and if so the
// whole line broken_connection() would give, with "oxtavel: " and a
// newline. A library that crashes presenting to a compositor that has just
// gone (Mesa's EGL under SDL 2.32, as Debian 13 ships it) then ends the
// game as the loss of the display does, not as a crash.
bool wayland_hung_up(const char*& line, std::size_t& size);

}  // namespace platform
