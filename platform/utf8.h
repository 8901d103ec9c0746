// SPDX-License-Identifier: GPL-3.0-or-later
// Texts are code points inside the game; what leaves it (a failure's line,
// the words for a screen reader) is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string utf8(std::u32string_view text);

}  // namespace platform
