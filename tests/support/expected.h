// SPDX-License-Identifier: GPL-3.0-or-later
// Screens drawn independently of the game, to compare frames against.
#pragma once

#include <string_view>

#include "game/state.h"
#include "platform/canvas.h"

namespace support {

// White, with the message alone: at the central rectangle's position
// (`central`) or centred on the whole screen.
platform::Image message_screen(const State& s, std::u32string_view text, bool central);

}  // namespace support
