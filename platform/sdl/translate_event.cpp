// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/translate_event.h"

#include <SDL.h>

namespace platform {

EventType translate_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: return EventType::Quit;
    case SDL_MOUSEBUTTONDOWN: return EventType::MouseButtonDown;
    // A held key is one press: the keyboard's auto-repeat is not another.
    case SDL_KEYDOWN: return event.key.repeat ? EventType::Other : EventType::KeyDown;
    default: return EventType::Other;
  }
}

}  // namespace platform
