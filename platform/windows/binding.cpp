// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows build plays on SDL's window there, as a Windows program.
#include "platform/windows/windows_platform.h"

namespace platform {

std::unique_ptr<Platform> make_binding() { return std::make_unique<WindowsPlatform>(); }

}  // namespace platform
