// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop build plays on SDL's own window.
#include "platform/sdl/sdl_platform.h"

namespace platform {

std::unique_ptr<Platform> make_binding() { return std::make_unique<SdlPlatform>(); }

}  // namespace platform
