// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into a program under measurement: when its Nth present has been
// handed to the X server, writes the monotonic time in nanoseconds (8
// bytes) to a file descriptor. OXTAVEL_PROBE_FD and OXTAVEL_PROBE_FRAME say
// which; the program itself is not changed.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

using UpdateFn = int (*)(void*);

int frame_wanted() {
  const char* v = std::getenv("OXTAVEL_PROBE_FRAME");
  return v ? std::atoi(v) : 1;
}

int probe_fd() {
  const char* v = std::getenv("OXTAVEL_PROBE_FD");
  return v ? std::atoi(v) : -1;
}

}  // namespace

extern "C" int SDL_UpdateWindowSurface(void* window) {
  static const auto real = reinterpret_cast<UpdateFn>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
  static const int wanted = frame_wanted();
  static const int fd = probe_fd();
  static int frames = 0;
  const int result = real(window);
  if (++frames == wanted && fd >= 0) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t ns = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    if (write(fd, &ns, sizeof ns) != sizeof ns) _exit(3);
    close(fd);
  }
  return result;
}
