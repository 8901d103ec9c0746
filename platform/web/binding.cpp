// SPDX-License-Identifier: GPL-3.0-or-later
// The browser build plays in the page's canvas.
#include "platform/web/web_platform.h"

namespace platform {

std::unique_ptr<Platform> make_binding() { return std::make_unique<WebPlatform>(); }

}  // namespace platform
