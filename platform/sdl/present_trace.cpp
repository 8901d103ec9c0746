// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/present_trace.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstring>

namespace platform {
namespace {

// The clock a test reads as its own monotonic time (CLOCK_MONOTONIC on Linux).
std::int64_t microseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool PresentTrace::from_environment(std::unique_ptr<PresentTrace>& trace, std::string& error) {
  trace.reset();
  const char* path = SDL_getenv("OXTAVEL_PRESENT_TRACE");
  if (!path || !*path) return true;
  std::FILE* file = std::fopen(path, "w");
  if (!file) {
    error = std::string("cannot write the present trace ") + path + ": " + std::strerror(errno);
    return false;
  }
  trace.reset(new PresentTrace(file));
  return true;
}

PresentTrace::~PresentTrace() { std::fclose(file_); }

void PresentTrace::before() { began_ = microseconds(); }

void PresentTrace::after(const SDL_Surface* shown) {
  const std::int64_t ended = microseconds();
  if (!shown || !shown->pixels) return;
  const auto* pixels = static_cast<const std::uint8_t*>(shown->pixels);
  const std::size_t size = static_cast<std::size_t>(shown->pitch) * static_cast<std::size_t>(shown->h);
  // The loop presents the same picture over and over: only a new one counts.
  if (last_.size() == size && std::memcmp(last_.data(), pixels, size) == 0) return;
  last_.assign(pixels, pixels + size);
  std::fprintf(file_, "%" PRId64 " %" PRId64 "\n", began_, ended);
  std::fflush(file_);
}

}  // namespace platform
