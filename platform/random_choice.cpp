// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/random_choice.h"

#include "platform/platform.h"

namespace platform {

int uniform_choice(std::span<const int> list, std::mt19937& engine) {
  if (list.empty()) fail("a random choice from an empty list");
  // Both bounds are inclusive: three elements give 0 to 2, while size 0 would wrap to a huge
  // bound.
  std::uniform_int_distribution<std::size_t> pick(0, list.size() - 1);
  return list[pick(engine)];
}

}  // namespace platform
