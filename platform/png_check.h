// SPDX-License-Identifier: GPL-3.0-or-later
// Looks a PNG data file over before it is decoded for drawing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// No screen is wider or taller than this; an image that says it is larger
// would only make the decoder ask for gigabytes.
inline constexpr std::uint32_t largest_image_side = 16384;
inline constexpr std::uint64_t largest_image_area = std::uint64_t{1} << 26;

// True when the bytes are one whole PNG image of a sane size that decodes
// without an error; otherwise false, with the reason. SDL_image, which then
// reads the image, would let libpng print its own complaints and allocate
// whatever a file declares; this looks the file over quietly first, so a
// broken file costs one line of ours and nothing else.
bool check_png(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace platform
