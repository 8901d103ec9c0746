// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes a PNG data file into a surface ready to be drawn.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct SDL_Surface;

namespace platform {

// No screen is wider or taller than this; an image that says it is larger
// would only make the decoder ask for gigabytes.
inline constexpr std::uint32_t largest_image_side = 16384;
inline constexpr std::uint64_t largest_image_area = std::uint64_t{1} << 26;

// The image as straight (not premultiplied) RGBA bytes in a new surface
// that blends with its alpha when drawn, owned by the caller; or null with
// the reason, when the bytes are not one whole PNG image of a sane size or
// memory runs out. libpng's simplified reader keeps its complaints in its
// own record instead of printing them, so a broken file costs one line of
// ours and nothing else.
SDL_Surface* decode_png(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace platform
