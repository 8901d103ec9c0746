// SPDX-License-Identifier: GPL-3.0-or-later
// The display font: measured and rendered by the ink, at fractional sizes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <hb-subset.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>

#include "platform/font.h"
#include "tests/support/data_dir.h"
#include "tests/support/session.h"
#include "ui/constants.h"

namespace {

std::unique_ptr<platform::Font> load_font(support::Session& session, double size) {
  return platform::Font::load("Oxtavel.Font.otf", session.fake.read_data_file("Oxtavel.Font.otf"), size, drawn_texts);
}

// One character as FreeType's own glyph renderer draws it at the origin,
// apart from the game's shaping, box and clipping: every pixel of its ink,
// in the smallest whole-pixel box around the outline.
struct Rendering {
  int width = 0, height = 0;
  std::vector<std::uint8_t> coverage;  // rows top down
};
Rendering freetype_rendering(support::Session& session, double size, char32_t c) {
  const std::vector<std::uint8_t> bytes = session.fake.read_data_file("Oxtavel.Font.otf");
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  Rendering out;
  if (FT_Init_FreeType(&library) == 0 &&
      FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) == 0 &&
      FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::llround(size * 64)), 72, 72) == 0 &&
      FT_Load_Char(face, c, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER) == 0) {
    const FT_Bitmap& b = face->glyph->bitmap;
    out.width = static_cast<int>(b.width);
    out.height = static_cast<int>(b.rows);
    for (unsigned y = 0; y < b.rows; ++y) {
      const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
      out.coverage.insert(out.coverage.end(), row, row + b.width);
    }
  }
  if (face) FT_Done_Face(face);
  if (library) FT_Done_FreeType(library);
  return out;
}

long ink(const platform::TextImage& image) { return std::accumulate(image.coverage.begin(), image.coverage.end(), 0L); }

TEST(Text, TheMeasuredSizeIsTheRenderedImagesSize) {
  support::Session session;
  for (double size : {10.0, 64.0, 136.6, 192.0}) {
    auto font = load_font(session, size);
    for (std::u32string_view text : {x_text, o_text, a_text, you_win_text, opponent_O_wins_text, stalemate_text}) {
      const platform::TextSize measured = font->measure(text);
      const platform::TextImage image = font->render(text, black);
      EXPECT_EQ(measured.width, image.width) << size;
      EXPECT_EQ(measured.height, image.height) << size;
      EXPECT_GT(image.width, 0);
      EXPECT_EQ(image.coverage.size(), static_cast<std::size_t>(image.width * image.height));
    }
  }
}

// Measured and rendered, a mark is exactly FreeType's own rendering of its
// glyph: no ink cut off, no blank edge added, nothing moved.
TEST(Text, AMarksBoxHoldsExactlyItsInk) {
  support::Session session;
  for (double size : {10.0, 27.32, 42.7, 64.0, 100.0, 136.6, 192.0, 213.3}) {
    auto font = load_font(session, size);
    for (char32_t c : {U'x', U'o', U'a', U'■'}) {
      const std::u32string_view text(&c, 1);
      const Rendering expected = freetype_rendering(session, size, c);
      ASSERT_FALSE(expected.coverage.empty());
      const platform::TextSize measured = font->measure(text);
      EXPECT_EQ(measured.width, expected.width) << size << " U+" << std::hex << static_cast<int>(c);
      EXPECT_EQ(measured.height, expected.height) << size << " U+" << std::hex << static_cast<int>(c);
      EXPECT_EQ(font->render(text, black).coverage, expected.coverage)
          << size << " U+" << std::hex << static_cast<int>(c);
    }
  }
}

// The image is just the ink: every edge row and column has some of it.
TEST(Text, TheImageHasNoEmptyMargin) {
  support::Session session;
  auto font = load_font(session, 136.6);
  for (std::u32string_view text : {x_text, o_text, a_text, player_1_wins_text}) {
    const platform::TextImage image = font->render(text, black);
    auto at = [&](int x, int y) { return image.coverage[static_cast<std::size_t>(y * image.width + x)]; };
    int top = 0, bottom = 0, left = 0, right = 0;
    for (int x = 0; x < image.width; ++x) top += at(x, 0), bottom += at(x, image.height - 1);
    for (int y = 0; y < image.height; ++y) left += at(0, y), right += at(image.width - 1, y);
    EXPECT_GT(top, 0);
    EXPECT_GT(bottom, 0);
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
  }
}

TEST(Text, AFractionalSizeIsKeptNotRounded) {
  support::Session session;
  const long at_136 = ink(load_font(session, 136)->render(x_text, black));
  const long at_136_6 = ink(load_font(session, 136.6)->render(x_text, black));
  const long at_137 = ink(load_font(session, 137)->render(x_text, black));
  EXPECT_LT(at_136, at_136_6);
  EXPECT_LT(at_136_6, at_137);
}

// U+25A0 reaches the font as itself and has a real glyph: a solid square,
// not the hollow box a missing glyph would give.
TEST(Text, TheBlackSquareIsASolidSquare) {
  support::Session session;
  const platform::TextImage square = load_font(session, 100)->render(U"■", black);
  ASSERT_GT(square.width, 20);
  EXPECT_NEAR(square.width, square.height, 2);
  long solid = std::count(square.coverage.begin(), square.coverage.end(), 255);
  EXPECT_GT(solid, 0.8 * square.width * square.height);
}

TEST(Text, ATextOfSpacesHasNoInk) {
  support::Session session;
  const platform::TextSize size = load_font(session, 50)->measure(U"   ");
  EXPECT_EQ(size.width, 0);
  EXPECT_EQ(size.height, 0);
}

TEST(Text, AFileThatIsNoFontEndsTheProgramNamingIt) {
  support::Session session;
  EXPECT_THROW(
      platform::Font::load("Oxtavel.Font.otf", session.fake.read_data_file("Close_button.png"), 50, drawn_texts),
      support::ProcessExit);
  ASSERT_EQ(session.fake.errors().size(), 1u);
  EXPECT_NE(session.fake.errors()[0].find("Oxtavel.Font.otf"), std::string::npos);
}

// FreeType takes no size of 65536 pixels to the em or more (a display some
// 655 360 pixels wide): the font engine failed, not the font file.
TEST(Text, ASizeTheFontEngineRefusesIsNamedAsTheEnginesFailure) {
  support::Session session;
  EXPECT_THROW(load_font(session, 65536), support::ProcessExit);
  EXPECT_EQ(session.fake.errors(),
            std::vector<std::string>{"the font engine cannot set the font to 65536 pixels: invalid pixel size"});
  support::Session largest;
  EXPECT_NO_THROW(load_font(largest, 65535));
}

// The game's font cut down by HarfBuzz's subsetter to the characters of the
// game's texts, less those left out: a real font, as small as a font that
// lacks them (a dingbats font, say) can be.
std::vector<char> font_without(const std::vector<std::uint8_t>& bytes, std::u32string_view left_out) {
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  hb_set_t* unicodes = hb_subset_input_unicode_set(input);
  for (std::u32string_view text : drawn_texts)
    for (char32_t c : text)
      if (left_out.find(c) == std::u32string_view::npos) hb_set_add(unicodes, c);
  hb_face_t* subset = hb_subset_or_fail(face, input);
  std::vector<char> out;
  if (subset) {
    hb_blob_t* result = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(result, &length);
    out.assign(data, data + length);
    hb_blob_destroy(result);
    hb_face_destroy(subset);
  }
  hb_subset_input_destroy(input);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return out;
}

// A font that cannot draw one of the game's characters would leave a mark
// or a message unseen, a failure that looks like success: it is refused at
// start-up, before the menu, naming the first character it lacks. The subset
// with all of them is enough.
TEST(Text, AFontWithoutACharacterTheGameDrawsEndsTheProgramNamingIt) {
  struct Case {
    const char* what;
    std::u32string_view left_out;
    const char* named;  // empty: accepted
  };
  for (Case c : {Case{"every letter and mark", U"xoaOPNEWISLAYRTMU", "\"x\" (U+0078)"},
                 Case{"the mark a", U"a", "\"a\" (U+0061)"}, Case{"the black square", U"\u25A0", "\"■\" (U+25A0)"},
                 Case{"a letter of one message", U"M", "\"M\" (U+004D)"}, Case{"a digit", U"2", "\"2\" (U+0032)"},
                 Case{"the space", U" ", "\" \" (U+0020)"}, Case{"nothing", U"", ""}}) {
    SCOPED_TRACE(c.what);
    support::DataDir dir;
    const std::string font = dir.path() + "/Oxtavel.Font.otf";
    std::vector<std::uint8_t> whole;
    {
      std::ifstream in(font, std::ios::binary);
      whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::vector<char> cut = font_without(whole, c.left_out);
    ASSERT_FALSE(cut.empty()) << "HarfBuzz made no subset";
    std::ofstream(font, std::ios::binary | std::ios::trunc).write(cut.data(), static_cast<std::streamsize>(cut.size()));
    support::Session session({640, 480}, dir.path());
    session.fake.other_event(10);
    if (*c.named == 0) {
      EXPECT_EQ(session.run(), std::nullopt) << (session.fake.errors().empty() ? "" : session.fake.errors()[0]);
      continue;
    }
    EXPECT_EQ(session.run(), 1);
    if (session.fake.errors().size() != 1) {
      ADD_FAILURE() << session.fake.errors().size() << " lines, not one";
      continue;
    }
    EXPECT_EQ(session.fake.errors()[0], "cannot use data file \"Oxtavel.Font.otf\" in " +
                                            std::filesystem::canonical(dir.path()).string() +
                                            ": the font has no glyph for " + c.named + ", which the game draws");
    EXPECT_TRUE(session.fake.frames().empty()) << "a frame was shown before the font was refused";
  }
}

}  // namespace
