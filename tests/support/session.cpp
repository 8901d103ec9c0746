// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/session.h"

#include "app/program.h"

namespace support {

// Binds a fake platform for the session's lifetime and turns the exceptions that end a run into a
// result: the exit status, or nullopt once the script has run out.
Session::Session(platform::Size display, std::string data_dir) : fake(display, std::move(data_dir)) {
  platform::bind(&fake);
}

Session::~Session() { platform::bind(nullptr); }

std::optional<int> Session::run() {
  try {
    // Skipped after start_in(), so the mode set there is kept.
    if (!started_) ::start_up();
    started_ = true;
    main_loop();
  } catch (const ProcessExit& exit) {
    return exit.status;
  } catch (const ScriptEnded&) {
  }
  return std::nullopt;
}

std::optional<int> Session::start_up() {
  started_ = true;
  try {
    ::start_up();
  } catch (const ProcessExit& exit) {
    return exit.status;
  }
  return std::nullopt;
}

State& Session::start_in(int mode) {
  start_up();
  state().game_state = mode;
  return state();
}

}  // namespace support
