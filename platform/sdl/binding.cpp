// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop build plays on SDL's own window.
#include "platform/sdl/fatal_signals.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/standard_streams.h"

namespace platform {

std::unique_ptr<Platform> make_binding() {
  make_standard_streams_harmless();
  speak_on_fatal_signals();
  return std::make_unique<SdlPlatform>();
}

}  // namespace platform
