// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a run of the game: a display size, then input records
// (clicks on raw points, cells, rectangle edges and buttons; key-downs with
// any set of held keys; releases, pointer moves, the quit event), each
// after a gap of virtual time. Run through the real dispatch on the fake
// platform with the rules of the game checked throughout.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace fuzz {

// What broke, one rule a line; empty when every rule held.
std::string run_input(std::span<const std::uint8_t> bytes);

}  // namespace fuzz
