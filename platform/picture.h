// SPDX-License-Identifier: GPL-3.0-or-later
// A PNG image decoded from a data file's bytes, ready to be drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

// No screen is wider or taller than this; an image that says it is larger
// would only make the decoder ask for gigabytes.
inline constexpr std::uint32_t largest_image_side = 16384;
inline constexpr std::uint64_t largest_image_area = std::uint64_t{1} << 26;

// The decoded pixels, in the form the canvas draws from; only platform/
// sees inside (platform/picture_pixels.h).
struct PicturePixels;

class Picture {
 public:
  // The image as straight (not premultiplied) RGBA that blends with its
  // alpha when drawn; or an empty picture and the reason, when the bytes are
  // not one whole PNG image of a sane size or memory runs out. libpng's
  // simplified reader keeps its complaints in its own record instead of
  // printing them, so a broken file costs one line of ours and nothing else.
  static Picture decode_png(std::span<const std::uint8_t> bytes, std::string& error);

  Picture();
  ~Picture();
  Picture(Picture&&) noexcept;
  Picture& operator=(Picture&&) noexcept;

  explicit operator bool() const { return pixels_ != nullptr; }
  int width() const;
  int height() const;
  const PicturePixels& pixels() const { return *pixels_; }

 private:
  std::unique_ptr<PicturePixels> pixels_;
};

}  // namespace platform
