// SPDX-License-Identifier: GPL-3.0-or-later
// One element of a list, each with the same chance.
#pragma once

#include <random>
#include <span>

namespace platform {

// The list must not be empty: choosing from nothing is a broken rule of the
// game, and ends the program loudly rather than reading out of bounds.
int uniform_choice(std::span<const int> list, std::mt19937& engine);

}  // namespace platform
