// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole data file, with a reason a person can act on when it fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Far above any real data file (the font is the largest, under 1 MiB): a
// file larger than this is refused before a byte of it is read, since it is
// read whole, and the images on every draw.
inline constexpr std::int64_t largest_data_file = std::int64_t{64} << 20;

// The file's whole content, or false with the reason: it is missing,
// unreadable, not a regular file, empty, larger than largest_data_file, or
// there is no memory for it.
bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace platform
