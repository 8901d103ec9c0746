// SPDX-License-Identifier: GPL-3.0-or-later
// The game as shipped: the binding its build was made for, and one
// program-wide state.
#include "app/program.h"
#include "game/state.h"
#include "platform/platform.h"

int main() {
  const std::unique_ptr<platform::Platform> binding = platform::make_binding();
  platform::bind(binding.get());
  FreshState program_state;
  run_program();
}
