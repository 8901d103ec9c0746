// SPDX-License-Identifier: GPL-3.0-or-later
// Screens made independently of the game, to compare frames against: from
// the layout's rules as written down, without the canvas or the game's
// own positions.
#pragma once

#include <string_view>

#include "game/state.h"
#include "tests/support/offscreen.h"

namespace support {

// White, with the message alone: centred in the central rectangle
// (`central`) or on the whole screen, each by floor division, and cut off
// where it leaves the screen.
Image message_screen(const State& s, std::u32string_view text, bool central);

}  // namespace support
