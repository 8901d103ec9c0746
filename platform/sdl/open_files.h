// SPDX-License-Identifier: GPL-3.0-or-later
// The process's limit of open files (ulimit -n), when it is what keeps the
// display out of reach: SDL then says only that it reached nothing, or
// names a library's step that failed, and the game would blame the display.
#pragma once

#include <string>

namespace platform {

// Why the display could not be reached or the window opened, when the
// limit leaves fewer files free than a display's connection and a data
// file take ("only 1 more file may be open (the limit of open files,
// ulimit -n, is 4)"); empty when it leaves enough.
std::string too_few_files_free();

}  // namespace platform
