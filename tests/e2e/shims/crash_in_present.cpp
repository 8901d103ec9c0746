// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into the game by LD_PRELOAD: a crash inside a library the game
// calls while it presents, as a broken driver or compositor library would
// crash. CRASH_SHIM_SIGNAL names the signal (SIGSEGV by a real invalid
// access, SIGABRT by abort(), any other number by raise); the crash comes
// on the third present, once the game is well under way.
#include <dlfcn.h>
#include <sys/mman.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

struct SDL_Window;

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  static int presents = 0;
  using Real = int (*)(SDL_Window*);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
  const char* how = std::getenv("CRASH_SHIM_SIGNAL");
  if (how != nullptr && ++presents == 3) {
    if (std::strcmp(how, "SIGSEGV") == 0) {
      void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      *static_cast<volatile int*>(page) = 1;
    } else if (std::strcmp(how, "SIGABRT") == 0) {
      std::abort();
    } else {
      std::raise(std::atoi(how));
    }
  }
  return real(window);
}
