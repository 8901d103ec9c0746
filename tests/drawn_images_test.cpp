// SPDX-License-Identifier: GPL-3.0-or-later
// Images as they reach the screen, pixel for pixel: every frame of the menu
// and of boards with marks, and a coloured, partly transparent image drawn at
// its stored size and resized, each against a digest of frames known to be
// right (recorded when SDL_image still decoded the images). A decoder or a
// blit that gets the alpha, the order of the colour channels or the resizing
// wrong changes them.
#include <gtest/gtest.h>
#include <png.h>
#include <setjmp.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/board.h"
#include "platform/picture.h"
#include "tests/support/offscreen.h"
#include "tests/support/session.h"

namespace {

using support::Session;

// FNV-1a over the sizes and pixels of every frame in order.
class Digest {
 public:
  void add(const support::Image& image) {
    word(static_cast<std::uint32_t>(image.width));
    word(static_cast<std::uint32_t>(image.height));
    for (std::uint32_t p : image.pixels) word(p);
  }
  std::uint64_t value() const { return value_; }

 private:
  void word(std::uint32_t w) {
    for (int i = 0; i < 4; ++i) value_ = (value_ ^ ((w >> (8 * i)) & 0xFFu)) * 0x100000001b3u;
  }
  std::uint64_t value_ = 0xcbf29ce484222325u;
};

std::string hex(std::uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
  return text;
}

struct GameFrames {
  const char* name;
  platform::Size display;
  std::uint64_t digest;
};

void PrintTo(const GameFrames& frames, std::ostream* out) { *out << frames.name; }

class DrawnImages : public testing::TestWithParam<GameFrames> {};

// 1280 × 800 draws the menu images at their stored size and the close button
// resized; 1366 × 768 resizes all of them to fractional rectangles.
TEST_P(DrawnImages, MenuAndBoardsWithMarksLookAsRecorded) {
  Session session(GetParam().display);
  ASSERT_EQ(session.start_up(), std::nullopt);
  State& s = session.s();
  s.game_state = three_player_state;
  place_mark(Board::three_player, 1, x_mark, TurnUpdate::none);
  place_mark(Board::three_player, 6, o_mark, TurnUpdate::none);
  place_mark(Board::three_player, 12, a_mark, TurnUpdate::none);
  s.game_state = classic_state;
  place_mark(Board::classic, 5, x_mark, TurnUpdate::none);
  place_mark(Board::classic, 3, o_mark, TurnUpdate::none);
  Digest digest;
  for (const support::Frame& frame : session.fake.frames()) digest.add(*frame.image);
  EXPECT_EQ(hex(digest.value()), hex(GetParam().digest)) << session.fake.frames().size() << " frames";
}

INSTANTIATE_TEST_SUITE_P(Sizes, DrawnImages,
                         testing::Values(GameFrames{"StoredSizeMenu", {1280, 800}, 0xd493a5d68998bbb0u},
                                         GameFrames{"AllResized", {1366, 768}, 0xab62fee2e7f213dfu}),
                         [](const auto& info) { return std::string(info.param.name); });

// 16 × 12 pixels, every channel different and changing across the image,
// alpha from fully transparent (left column) to opaque (right column).
void write_colour_fixture(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 16;
  image.height = 12;
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> pixels;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      const int alpha = x == 0 ? 0 : x == 15 ? 255 : (x * 17 + y * 23) % 256;
      pixels.insert(pixels.end(), {static_cast<png_byte>(x * 16 + 8), static_cast<png_byte>(y * 20 + 5),
                                   static_cast<png_byte>(250 - x * 10 - y * 3), static_cast<png_byte>(alpha)});
    }
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) << image.message;
}

// 16 x 12 pixels of 16-bit RGBA through libpng's own writer, whose errors
// come back by longjmp: in a function of its own, with no C++ object alive
// across the setjmp (GCC 14 warns that a vector's could be clobbered).
bool write_16_bit_rgba(FILE* file, const png_byte* pixels) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, 16, 12, 16, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < 12; ++y) png_write_row(png, pixels + static_cast<std::ptrdiff_t>(y) * 16 * 8);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The same pixels, 16 bits a sample (each byte b becomes b * 257), written
// with no chunk that names a colour space, as many image editors write them.
void write_16_bit_twin(const std::string& path) {
  std::vector<png_byte> pixels;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      const int alpha = x == 0 ? 0 : x == 15 ? 255 : (x * 17 + y * 23) % 256;
      for (int v : {x * 16 + 8, y * 20 + 5, 250 - x * 10 - y * 3, alpha}) pixels.insert(pixels.end(), 2, png_byte(v));
    }
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  const bool written = write_16_bit_rgba(file, pixels.data());
  std::fclose(file);
  ASSERT_TRUE(written) << "libpng could not write " << path;
}

TEST(DrawnImages, A16BitImageWithoutAColourSpaceIsDrawnAsIts8BitTwin) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("oxtavel-deep-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  write_colour_fixture((dir / "Colours.png").string());
  write_16_bit_twin((dir / "Colours16.png").string());
  Session session({48, 24}, dir.string());
  std::vector<support::Image> drawn;
  for (const char* file : {"Colours.png", "Colours16.png"}) {
    std::unique_ptr<support::OffscreenCanvas> canvas = support::offscreen(48, 24);
    canvas->fill({40, 120, 200});
    std::string error;
    const platform::Picture picture = platform::Picture::decode_png(session.fake.read_data_file(file), error);
    ASSERT_TRUE(picture) << file << ": " << error;
    canvas->draw(picture, 1, 1);
    canvas->draw_scaled(picture, {20, 2, 27, 21});
    drawn.push_back(support::snapshot(*canvas));
  }
  fs::remove_all(dir);
  long differ = 0;
  for (std::size_t i = 0; i < drawn[0].pixels.size(); ++i) differ += drawn[0].pixels[i] != drawn[1].pixels[i];
  EXPECT_EQ(differ, 0) << "pixels of the 16-bit image drawn otherwise; at (8, 6) " << std::hex
                       << drawn[0].pixels[6 * 48 + 8] << " against " << drawn[1].pixels[6 * 48 + 8];
}

TEST(DrawnImages, AColouredTranslucentImageAtItsSizeAndResizedLooksAsRecorded) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("oxtavel-colour-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  write_colour_fixture((dir / "Colours.png").string());
  Session session({96, 48}, dir.string());
  session.fake.open_window({96, 48});
  platform::SurfaceCanvas& canvas = session.fake.canvas();
  canvas.fill({40, 120, 200});
  std::string error;
  const platform::Picture colours = platform::Picture::decode_png(session.fake.read_data_file("Colours.png"), error);
  ASSERT_TRUE(colours) << error;
  canvas.draw(colours, 3, 2);
  canvas.draw_scaled(colours, {22.3, 4.6, 41.2, 29.7});  // enlarged, fractional edges
  canvas.draw_scaled(colours, {70, 30, 9, 7});           // reduced
  canvas.draw_scaled(colours, {80, 2, 16, 40});          // one side kept, one stretched
  Digest digest;
  digest.add(support::snapshot(canvas));
  fs::remove_all(dir);
  EXPECT_EQ(hex(digest.value()), hex(0x66a7c5fcddd75e51u));
}

}  // namespace
