// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/open_files.h"

#if defined(__unix__)
#include <fcntl.h>
#include <sys/resource.h>
#endif

namespace platform {

std::string too_few_files_free() {
#if defined(__unix__)
  // Measured under X11 and Wayland: with two free the game cannot open its
  // connection and a data file, with three it plays.
  constexpr rlim_t needed = 3;
  // A limit this high leaves plenty for a game that keeps five open.
  constexpr rlim_t plenty = 64;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > plenty) return "";
  rlim_t open_now = 0;
  for (rlim_t descriptor = 0; descriptor < limit.rlim_cur; ++descriptor)
    if (::fcntl(static_cast<int>(descriptor), F_GETFD) != -1) ++open_now;
  if (open_now + needed <= limit.rlim_cur) return "";
  const rlim_t free = open_now < limit.rlim_cur ? limit.rlim_cur - open_now : 0;
  const std::string more =
      free == 0 ? "no more files" : "only " + std::to_string(free) + (free == 1 ? " more file" : " more files");
  return more + " may be open (the limit of open files, ulimit -n, is " + std::to_string(limit.rlim_cur) + ")";
#else
  return "";
#endif
}

}  // namespace platform
