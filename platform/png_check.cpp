// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/png_check.h"

#include <png.h>

#include <vector>

namespace platform {

bool check_png(std::span<const std::uint8_t> bytes, std::string& error) {
  // libpng's simplified reader keeps its errors and warnings in the image
  // record instead of printing them, and tells the size before decoding.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = image.message;
    return false;
  }
  if (image.width > largest_image_side || image.height > largest_image_side ||
      std::uint64_t{image.width} * image.height > largest_image_area) {
    error = "it declares " + std::to_string(image.width) + "x" + std::to_string(image.height) +
            " pixels, more than any screen";
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = image.message;
    return false;
  }
  return true;
}

}  // namespace platform
