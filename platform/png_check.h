// Looks a PNG data file over before it is decoded for drawing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// No screen is wider or taller than this; an image that says it is larger
// would only make the decoder ask for gigabytes.
inline constexpr std::uint32_t largest_image_side = 16384;
inline constexpr std::uint64_t largest_image_area = std::uint64_t{1} << 26;

// One PNG image as 8-bit red, green, blue, alpha bytes, row after row.
struct DecodedPng {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// True when the bytes are one whole PNG image of a sane size that decodes
// without an error, with its pixels in `out`; otherwise false, with the
// reason. It says nothing on stderr, so a broken file costs one line of ours
// and no decoder chatter. The pixels are the image drawn: a file is decoded
// once per draw, not once to check it and again to draw it.
bool decode_png(std::span<const std::uint8_t> bytes, DecodedPng& out, std::string& error);

}  // namespace platform
