// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/picture.h"

#include <SDL.h>
#include <png.h>

#include <string_view>

#include "platform/picture_pixels.h"

namespace platform {
namespace {

// libpng's own words for a file cut short name its reader, not the file.
std::string words_for(const char* message) {
  if (std::string_view(message) == "read beyond end of data") return "the file ends too early";
  return message;
}

}  // namespace

PicturePixels::~PicturePixels() { SDL_FreeSurface(surface); }

Picture::Picture() = default;
Picture::~Picture() = default;
Picture::Picture(Picture&&) noexcept = default;
Picture& Picture::operator=(Picture&&) noexcept = default;

int Picture::width() const { return pixels_->surface->w; }
int Picture::height() const { return pixels_->surface->h; }

Picture Picture::decode_png(std::span<const std::uint8_t> bytes, std::string& error) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = words_for(image.message);
    return picture;
  }
  // The size is known before a pixel is decoded or a byte allocated for it.
  if (image.width > largest_image_side || image.height > largest_image_side ||
      std::uint64_t{image.width} * image.height > largest_image_area) {
    error = "it declares " + std::to_string(image.width) + "x" + std::to_string(image.height) +
            " pixels, more than any screen";
    png_image_free(&image);
    return picture;
  }
  // libpng takes 16-bit samples as linear light unless a chunk says
  // otherwise; files without one are sRGB in practice, as 8-bit ones are
  // taken to be.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  // RGBA32 is the byte order R, G, B, A on any machine, as libpng writes it.
  image.format = PNG_FORMAT_RGBA;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width),
                                                        static_cast<int>(image.height), 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = std::string("no memory for its pixels: ") + SDL_GetError();
    png_image_free(&image);
    return picture;
  }
  if (!png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr)) {
    error = words_for(image.message);
    SDL_FreeSurface(surface);
    return picture;
  }
  SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
  picture.pixels_ = std::make_unique<PicturePixels>(surface);
  return picture;
}

}  // namespace platform
