// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop binding makes of SDL's own events: any mouse button
// pressed is a click, whichever it is and however many times; a key held
// down is one press, whatever the keyboard repeats.
#include "platform/sdl/translate_event.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using platform::EventType;

SDL_Event of_type(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  return event;
}

TEST(TranslateEvent, EveryMouseButtonPressedIsAClick) {
  for (Uint8 button : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT, SDL_BUTTON_X1, SDL_BUTTON_X2}) {
    for (Uint8 clicks : {1, 2}) {
      SDL_Event down = of_type(SDL_MOUSEBUTTONDOWN);
      down.button.button = button;
      down.button.state = SDL_PRESSED;
      down.button.clicks = clicks;
      EXPECT_EQ(platform::translate_event(down), EventType::MouseButtonDown) << "button " << int{button};
      SDL_Event up = of_type(SDL_MOUSEBUTTONUP);
      up.button.button = button;
      up.button.state = SDL_RELEASED;
      EXPECT_EQ(platform::translate_event(up), EventType::Other) << "button " << int{button};
    }
  }
}

TEST(TranslateEvent, KeysAndQuitCountTheRestIsOther) {
  SDL_Event key = of_type(SDL_KEYDOWN);
  key.key.state = SDL_PRESSED;
  key.key.keysym.scancode = SDL_SCANCODE_5;
  EXPECT_EQ(platform::translate_event(key), EventType::KeyDown);
  // The keyboard's auto-repeat while the key is held is no new press.
  key.key.repeat = 1;
  EXPECT_EQ(platform::translate_event(key), EventType::Other);
  EXPECT_EQ(platform::translate_event(of_type(SDL_QUIT)), EventType::Quit);
  SDL_Event resized = of_type(SDL_WINDOWEVENT);
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  for (const SDL_Event& other : {of_type(SDL_KEYUP), of_type(SDL_MOUSEMOTION), of_type(SDL_MOUSEWHEEL),
                                 of_type(SDL_TEXTINPUT), of_type(SDL_FINGERDOWN), resized})
    EXPECT_EQ(platform::translate_event(other), EventType::Other) << other.type;
}

}  // namespace
