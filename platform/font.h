// SPDX-License-Identifier: GPL-3.0-or-later
// The one display font: FreeType outlines at a fractional pixel size,
// shaped with HarfBuzz, measured and rendered by the bounding box of the ink.
// The font engine lives behind the seam with the rest of the outside world.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

namespace platform {

struct TextSize {
  int width = 0;
  int height = 0;
};

class Font {
 public:
  // Loads the font file's bytes at `pixel_size` pixels to the em, kept to
  // 1/64 of a pixel. An unusable file ends the program through the platform:
  // one that cannot be read, and one that lacks a glyph for a character of
  // `texts` (everything the game will draw with it), which would otherwise
  // leave that character unseen.
  static std::unique_ptr<Font> load(const std::string& name, std::vector<std::uint8_t> bytes, double pixel_size,
                                    std::span<const std::u32string_view> texts);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Width and height of the ink's bounding box, in whole pixels.
  TextSize measure(std::u32string_view text) const;
  // Anti-aliased ink on a transparent background, exactly measure()'s size.
  TextImage render(std::u32string_view text, Colour colour) const;

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
