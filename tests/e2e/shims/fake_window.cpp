// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/e2e/shims/fake_window.h"

#include <SDL.h>

#include <ctime>
#include <vector>

namespace {

SDL_Surface surface{};
std::vector<std::uint32_t> pixels;
bool failing = false;
std::vector<std::int64_t> ran;

}  // namespace

namespace fake_window {

void show(int width, int height, std::uint32_t colour) {
  pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour);
  surface = SDL_Surface{};
  surface.w = width;
  surface.h = height;
  surface.pitch = width * 4;
  surface.pixels = pixels.data();
}

void fail_presents(bool fail) { failing = fail; }

const std::vector<std::int64_t>& presents() { return ran; }

void forget_presents() { ran.clear(); }

}  // namespace fake_window

extern "C" SDL_Surface* SDL_GetWindowSurface(SDL_Window* /*window*/) { return &surface; }

namespace {

std::int64_t microseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The clock's next microsecond: a present noted at one that neither its
// call nor its return shares, so that a test can tell the three apart.
std::int64_t next_microsecond(std::int64_t after) {
  std::int64_t now = microseconds();
  while (now <= after) now = microseconds();
  return now;
}

}  // namespace

extern "C" int SDL_UpdateWindowSurface(SDL_Window* /*window*/) {
  const std::int64_t at = next_microsecond(microseconds());
  ran.push_back(at);
  next_microsecond(at);
  return failing ? -1 : 0;
}
