// SPDX-License-Identifier: GPL-3.0-or-later
// SDL's window surface calls, faked for the shims' tests: a library linked
// after a shim, where the shim finds the definitions it wraps. One window,
// whose surface the test fills and replaces; each present is noted with
// the monotonic clock's microseconds at the moment it ran.
#pragma once

#include <cstdint>
#include <vector>

namespace fake_window {

// The window's surface from now on: width x height pixels of one colour.
void show(int width, int height, std::uint32_t colour);
// Whether the next present fails, as SDL's does with the display gone.
void fail_presents(bool fail);
// When each present ran, in order, failed ones too.
const std::vector<std::int64_t>& presents();
void forget_presents();

}  // namespace fake_window
