// SPDX-License-Identifier: GPL-3.0-or-later
// A private Xvfb server per screen size, started on first use and ended by
// its PID when the benchmark program ends (or dies: the server is told to
// follow its parent).
#pragma once

#include <sys/types.h>
#include <string>

#include "platform/platform.h"

namespace bench {

// The X display name (":N") of a server whose only screen is `size`.
const std::string& xvfb_display(platform::Size size);

// Ends every server started so far; also run at exit.
void stop_all_xvfb();

}  // namespace bench
