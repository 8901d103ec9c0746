// SPDX-License-Identifier: GPL-3.0-or-later
// One run of the game on the fake platform, with its own fresh state.
#pragma once

#include <optional>
#include <string>

#include "game/state.h"
#include "tests/support/fake_platform.h"

namespace support {

class Session {
 public:
  explicit Session(platform::Size display = {640, 480}, std::string data_dir = OXTAVEL_ASSETS);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Start-up (unless start_up() ran already) and the main loop, until the
  // script is used up or the process ends. Returns the exit status, or
  // nothing if it was still running.
  std::optional<int> run();
  // Start-up alone, for tests that then call routines directly.
  std::optional<int> start_up();
  // Start-up, then straight into a mode with its board as it is.
  State& start_in(int mode);

  FakePlatform fake;
  State& s() { return state(); }

 private:
  FreshState fresh_;
  bool started_ = false;
};

}  // namespace support
