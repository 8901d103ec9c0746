// SPDX-License-Identifier: GPL-3.0-or-later
// The folder the game runs in, as a person would look for it.
#pragma once

#include <string>

namespace platform {

// The working folder's path in UTF-8 (as stderr and Windows' message box
// take it, not the system's narrow code page, which could not hold every
// folder's name). One deleted while the game ran in it has no path any
// more; where the system still knows its name, that name with
// " (deleted)" after it. Empty when nothing can be found out.
std::string working_folder();

}  // namespace platform
