// SPDX-License-Identifier: GPL-3.0-or-later
// A failure's line as it may safely be shown: always one line of UTF-8,
// whatever a folder's name or a library's message holds.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text with each control character escaped (a newline as \n, a tab as
// \t, a carriage return as \r, any other as \xNN, byte by byte) and each
// byte that is not part of well-formed UTF-8 as \xNN. Everything else,
// backslashes included, is left as it is.
std::string one_line(std::string_view text);

}  // namespace platform
