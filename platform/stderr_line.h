// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the program's last line to stderr without ever being held there:
// a pipe that nobody reads any more, a terminal stopped by Ctrl-S or a full
// disk may take it or not, but the process goes on to its end.
#pragma once

#include <cstddef>

namespace platform {

// How long the line may wait for stderr to take it, in all.
inline constexpr int stderr_line_wait_ms = 500;

// Writes the bytes to descriptor 2 as far as it takes them within
// stderr_line_wait_ms, then returns. Safe to call from a signal handler:
// it allocates nothing and makes only async-signal-safe calls.
void write_stderr_line(const char* text, std::size_t size);

}  // namespace platform
