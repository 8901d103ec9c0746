// SPDX-License-Identifier: GPL-3.0-or-later
// A crash still speaks: a fatal signal (a crash inside a library, an abort)
// writes one line of the game's own before the process ends as the signal
// would, so core dumps and debuggers see it as ever.
#pragma once

namespace platform {

// For each of SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT whose action is
// still the default: the line, then the signal's own end. A handler already
// there (a sanitizer's, which writes its own report) is left alone. Where
// the Wayland compositor has just hung up, the crash is a library's that
// met the lost connection: the line and status 1 of a lost display.
void speak_on_fatal_signals();

}  // namespace platform
