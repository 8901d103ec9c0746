// SPDX-License-Identifier: GPL-3.0-or-later
// The game as shipped: the SDL platform and one program-wide state.
#include "app/program.h"
#include "game/state.h"
#include "platform/sdl_platform.h"

int main() {
  platform::SdlPlatform sdl;
  platform::bind(&sdl);
  FreshState program_state;
  run_program();
}
