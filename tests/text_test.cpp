// SPDX-License-Identifier: GPL-3.0-or-later
// The display font: measured and rendered by the ink, at fractional sizes.
#include <gtest/gtest.h>

#include <numeric>

#include "tests/support/session.h"
#include "ui/constants.h"
#include "ui/text.h"

namespace {

// The bytes come through the session's fake platform, so a Session must exist first. The name
// passed alongside is separate from the bytes.
std::unique_ptr<ui::Font> load_font(support::Session& session, double size) {
  return ui::Font::load("Oxtavel.Font.otf", session.fake.read_data_file("Oxtavel.Font.otf"), size);
}

// The 0L start value makes the sum a long: 100 by 100 pixels of full coverage (255) already add up
// to 2,550,000.
long ink(const platform::TextImage& image) { return std::accumulate(image.coverage.begin(), image.coverage.end(), 0L); }

TEST(Text, TheMeasuredSizeIsTheRenderedImagesSize) {
  support::Session session;
  // compute_font_size() divides the window's width by ten, so 64, 136.6 and 192 are the sizes for
  // windows 640, 1366 and 1920 wide.
  for (double size : {10.0, 64.0, 136.6, 192.0}) {
    auto font = load_font(session, size);
    for (std::u32string_view text : {x_text, o_text, a_text, you_win_text, opponent_O_wins_text, stalemate_text}) {
      const ui::TextSize measured = font->measure(text);
      const platform::TextImage image = font->render(text, black);
      EXPECT_EQ(measured.width, image.width) << size;
      EXPECT_EQ(measured.height, image.height) << size;
      EXPECT_GT(image.width, 0);
      // One coverage entry per pixel, with no padding between rows; the index y * width + x in the
      // next test relies on it.
      EXPECT_EQ(image.coverage.size(), static_cast<std::size_t>(image.width * image.height));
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
    // An image with no pixels fails too: the loops never run and the sums stay 0.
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
  // Both comparisons must be strict: rounding 136.6 up would make the last two sums equal, cutting
  // it to 136 the first two.
  EXPECT_LT(at_136, at_136_6);
  EXPECT_LT(at_136_6, at_137);
}

// U+25A0 reaches the font as itself and has a real glyph: a solid square,
// not the hollow box a missing glyph would give.
TEST(Text, TheBlackSquareIsASolidSquare) {
  support::Session session;
  const platform::TextImage square = load_font(session, 100)->render(U"■", black);
  // The tolerance of 2 below means little for a tiny image, where 3 by 1 would pass as square.
  ASSERT_GT(square.width, 20);
  EXPECT_NEAR(square.width, square.height, 2);
  // Only fully covered pixels count, so softened edges are left out; the 0.8 leaves room for them.
  // A 60 by 60 image needs more than 2880 of its 3600 pixels solid.
  long solid = std::count(square.coverage.begin(), square.coverage.end(), 255);
  EXPECT_GT(solid, 0.8 * square.width * square.height);
}

TEST(Text, ATextOfSpacesHasNoInk) {
  support::Session session;
  const ui::TextSize size = load_font(session, 50)->measure(U"   ");
  EXPECT_EQ(size.width, 0);
  EXPECT_EQ(size.height, 0);
}

TEST(Text, AFileThatIsNoFontEndsTheProgramNamingIt) {
  support::Session session;
  // The bytes are a picture's but the name is the font's, so the message can only have the name
  // from the first argument.
  EXPECT_THROW(ui::Font::load("Oxtavel.Font.otf", session.fake.read_data_file("Close_button.png"), 50),
               support::ProcessExit);
  // An assertion that stops the test, since the next line reads entry 0.
  ASSERT_EQ(session.fake.errors().size(), 1u);
  EXPECT_NE(session.fake.errors()[0].find("Oxtavel.Font.otf"), std::string::npos);
}

}  // namespace
