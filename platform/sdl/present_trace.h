// SPDX-License-Identifier: GPL-3.0-or-later
// A record of when each new picture reached the screen, for the end-to-end
// tests: with OXTAVEL_PRESENT_TRACE naming a file, every present whose
// frame differs from the one presented before it adds one line there, the
// monotonic clock's microseconds just before and just after that present.
// The tests judge the game's pauses by these times, the game's own, rather
// than by when a screenshot caught a frame, which a busy machine delays.
// Unset, nothing is read, compared or written, and the player sees the same
// either way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace platform {

class PresentTrace {
 public:
  // The trace the environment asks for; null when it asks for none. False,
  // with a one-line reason, when the file cannot be written.
  static bool from_environment(std::unique_ptr<PresentTrace>& trace, std::string& error);
  ~PresentTrace();
  PresentTrace(const PresentTrace&) = delete;
  PresentTrace& operator=(const PresentTrace&) = delete;

  // Around each present: before it, then after it with the surface it showed.
  void before();
  void after(const SDL_Surface* shown);

 private:
  explicit PresentTrace(std::FILE* file) : file_(file) {}

  std::FILE* file_;
  std::int64_t began_ = 0;
  std::vector<std::uint8_t> last_;
};

}  // namespace platform
