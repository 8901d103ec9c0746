// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for a pass in the browser: the same canvas the game draws into
// (a plain window of the viewport's size), one white frame, then nothing but
// presenting it again as fast as SDL lets it, as the game's main loop does.
#include <SDL.h>
#include <emscripten.h>

EM_JS(int, viewport_width, (), { return Math.round(window.innerWidth * (window.devicePixelRatio || 1)); });
EM_JS(int, viewport_height, (), { return Math.round(window.innerHeight * (window.devicePixelRatio || 1)); });

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, viewport_width(), viewport_height(), 0);
  if (!window) return 1;
  SDL_SetWindowTitle(window, "Oxtavel.V-7");
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return 1;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) return 0;
    SDL_UpdateWindowSurface(window);
  }
}
