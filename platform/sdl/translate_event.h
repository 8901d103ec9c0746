// SPDX-License-Identifier: GPL-3.0-or-later
// What one of SDL's events means to the game. Kept apart from the event
// queue so that a test can hand it every kind of real SDL_Event.
#pragma once

#include "platform/platform.h"

union SDL_Event;

namespace platform {

// A press of any mouse button is a MouseButtonDown (the game never asks
// which); a key-down is a KeyDown unless it is the keyboard's auto-repeat
// of a held key; whatever the game does not act on is Other.
EventType translate_event(const SDL_Event& event);

}  // namespace platform
