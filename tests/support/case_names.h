// SPDX-License-Identifier: GPL-3.0-or-later
// Short names for the cases of parameterised tests, as test names show
// them: letters, digits and underscores only.
#pragma once

#include <string>

#include "game/state.h"
#include "platform/platform.h"

namespace support {

inline std::string mode_name(int mode) {
  switch (mode) {
    case menu_state: return "Menu";
    case three_player_state: return "ThreePlayer";
    case classic_state: return "Classic";
    case local_pvp_state: return "LocalPvp";
  }
  return "Mode" + std::to_string(mode);
}

inline std::string mark_name(int code) {
  switch (code) {
    case x_mark: return "x";
    case o_mark: return "o";
    case a_mark: return "a";
  }
  return "code" + std::to_string(code);
}

inline std::string size_name(platform::Size size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

}  // namespace support
