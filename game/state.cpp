// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/state.h"

#include <cassert>

namespace {
// Points to the State of the newest FreshState, which owns it; state() hands it out.
State* installed = nullptr;
}

State& state() {
  assert(installed && "no State installed");
  return *installed;
}

FreshState::FreshState() : state_(std::make_unique<State>()) { installed = state_.get(); }

FreshState::~FreshState() {
  // Leaves a newer FreshState's pointer in place.
  if (installed == state_.get()) installed = nullptr;
}
