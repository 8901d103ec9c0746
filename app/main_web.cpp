// SPDX-License-Identifier: GPL-3.0-or-later
// The game in the browser: the web platform and one program-wide state.
#include "app/program.h"
#include "game/state.h"
#include "platform/web_platform.h"

int main() {
  platform::WebPlatform web;
  platform::bind(&web);
  FreshState program_state;
  run_program();
}
