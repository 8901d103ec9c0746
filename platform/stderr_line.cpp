// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/stderr_line.h"

#include <cerrno>
#include <cstdio>

#if __has_include(<poll.h>)
#include <poll.h>
#include <time.h>
#include <unistd.h>
#endif

namespace platform {

#if __has_include(<poll.h>)

namespace {

long long now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

void write_stderr_line(const char* text, std::size_t size) {
  // The descriptor stays as it is (blocking or not): it may be shared with
  // the shell that started the game. Waiting in poll first means write()
  // only runs once there is room, and a piece of at most `piece` bytes then
  // fits whole in that room: a pipe's free page, a terminal's buffer below
  // the mark where poll calls it writable.
  constexpr std::size_t piece = 256;
  const long long deadline = now_ms() + stderr_line_wait_ms;
  while (size > 0) {
    const long long left = deadline - now_ms();
    if (left <= 0) return;
    pollfd out{2, POLLOUT, 0};
    const int ready = ::poll(&out, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
    const ssize_t n = ::write(2, text, size < piece ? size : piece);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

#else

// Where there is no poll (Windows), stderr is seldom a pipe at all: the
// line is simply written.
void write_stderr_line(const char* text, std::size_t size) {
  std::fwrite(text, 1, size, stderr);
  std::fflush(stderr);
}

#endif

}  // namespace platform
