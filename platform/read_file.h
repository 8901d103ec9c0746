// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole data file, with a reason a person can act on when it fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace platform
