// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the game by the end-to-end tests (LD_PRELOAD): when the
// window's surface holds another picture than at the present before, each
// SDL_UpdateWindowSurface adds one line to the file that
// OXTAVEL_E2E_PRESENT_TIMES names, the monotonic clock's microseconds just
// before and just after that present. The game presents the same picture
// over and over; only a new one counts. The tests judge the game's pauses by
// these times, its own, rather than by when a screenshot caught a frame,
// which a busy machine delays; the game itself knows nothing of them. A new
// name in the variable starts a new file; unset, every call passes straight
// through.
#include <SDL.h>
#include <dlfcn.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// CLOCK_MONOTONIC, which the tests read as time.monotonic().
std::int64_t microseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

template <typename Function>
Function next_definition(const char* name) {
  void* found = dlsym(RTLD_NEXT, name);
  if (!found) {
    std::fprintf(stderr, "present_times: no %s to wrap\n", name);
    std::abort();
  }
  return reinterpret_cast<Function>(found);
}

struct Times {
  std::string path;
  std::FILE* file = nullptr;
  std::vector<std::uint8_t> last;  // the picture of the last line written

  // The file the environment names now: false when it names none.
  bool follow_environment() {
    const char* named = std::getenv("OXTAVEL_E2E_PRESENT_TIMES");
    if (!named || !*named) return false;
    if (file && path == named) return true;
    if (file) std::fclose(file);
    path = named;
    last.clear();
    file = std::fopen(named, "w");
    if (!file) {
      std::fprintf(stderr, "present_times: cannot write %s: %s\n", named, std::strerror(errno));
      std::abort();
    }
    return true;
  }

  // True when the surface holds another picture than the last one noted,
  // which it then becomes.
  bool new_picture(const SDL_Surface* shown) {
    if (!shown || !shown->pixels) return false;
    const auto* pixels = static_cast<const std::uint8_t*>(shown->pixels);
    const std::size_t size = static_cast<std::size_t>(shown->pitch) * static_cast<std::size_t>(shown->h);
    if (last.size() == size && std::memcmp(last.data(), pixels, size) == 0) return false;
    last.assign(pixels, pixels + size);
    return true;
  }
};

Times times;

}  // namespace

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  using Update = int (*)(SDL_Window*);
  using Surface = SDL_Surface* (*)(SDL_Window*);
  static const Update update = next_definition<Update>("SDL_UpdateWindowSurface");
  static const Surface surface = next_definition<Surface>("SDL_GetWindowSurface");
  if (!times.follow_environment()) return update(window);
  const std::int64_t began = microseconds();
  const int result = update(window);
  const std::int64_t ended = microseconds();
  if (result == 0 && times.new_picture(surface(window))) {
    std::fprintf(times.file, "%" PRId64 " %" PRId64 "\n", began, ended);
    std::fflush(times.file);
  }
  return result;
}
