// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the menu, the main loop and the ways out.
#include <gtest/gtest.h>

#include "app/program.h"
#include "game/board.h"
#include "tests/support/screen.h"
#include "tests/support/session.h"
#include "ui/constants.h"

namespace {

using support::PixelBox;
using support::Session;

TEST(StartUp, RunsItsStepsInOrderAndDrawsTheMenu) {
  Session session({1920, 1080});
  EXPECT_EQ(session.start_up(), std::nullopt);
  const std::vector<std::string> expected = {"init_media",
                                             "desktop_size",
                                             "open_window 1920x1080",
                                             "set_caption Oxtavel.V-7",
                                             "read Oxtavel.Font.otf",
                                             "read Close_button.png",
                                             "present",
                                             "read Play.Classic.png",
                                             "read Play.3_Player.png",
                                             "read Play.Local_PVP.png",
                                             "present"};
  EXPECT_EQ(session.fake.log(), expected);

  State& s = session.s();
  EXPECT_EQ(s.window_width, 1920);
  EXPECT_EQ(s.window_height, 1080);
  EXPECT_DOUBLE_EQ(s.font_size, 192);
  EXPECT_EQ(s.game_state, menu_state);
  EXPECT_EQ(s.player_turn, 1);
  EXPECT_FALSE(s.opponent_turn);
  EXPECT_FALSE(s.game_over);
  EXPECT_EQ(s.Available_list, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(s.Available_list_GS1.size(), 16u);
  for (int n = 1; n <= three_player_cells; ++n) EXPECT_EQ(s.Available_list_GS1[n - 1], n);
}

TEST(StartUp, TheMenuComesInTwoFrames) {
  Session session({1920, 1080});
  session.start_up();
  const auto& frames = session.fake.frames();
  ASSERT_EQ(frames.size(), 2u);
  const ui::Layout& l = session.s().layout;
  const PixelBox close = support::pixels_of(l.close);

  // First: white, with the close button alone.
  const support::Image& first = *frames[0].image;
  EXPECT_EQ(support::ink_box(first, support::whole(first), white), support::ink_box(first, close, white));
  ASSERT_TRUE(support::ink_box(first, close, white));

  // Then the three buttons too, each inside its own rectangle and nearly
  // filling it, and nothing else.
  const support::Image& menu = *frames[1].image;
  long outside = support::count(menu, support::whole(menu), white);
  for (const platform::Rect& button : {l.play, l.play_three_mode, l.play_local_mode, l.close}) {
    const PixelBox box = support::pixels_of(button);
    auto ink = support::ink_box(menu, box, white);
    ASSERT_TRUE(ink);
    EXPECT_GE(ink->width(), box.width() * 8 / 10);
    EXPECT_GE(ink->height(), box.height() * 8 / 10);
    outside += static_cast<long>(box.width()) * box.height() - support::count(menu, box, white);
  }
  EXPECT_EQ(outside, 1920L * 1080) << "ink outside the buttons";
}

// The images keep their stored size (close 50 × 50, buttons 360 × 200)
// exactly when the layout says so (a button 400 wide or 200 high, so an
// 800-pixel-high display); otherwise they fill their rectangle, also where
// a button is 360 wide but not 200 high.
TEST(StartUp, ImagesAreScaledOnlyWhenTheirSizeDiffers) {
  struct Case {
    platform::Size display;
    bool menu_scaled;
  };
  for (Case c : {Case{{1920, 1080}, true}, Case{{1280, 800}, false}, Case{{1280, 720}, true}, Case{{1600, 800}, false},
                 Case{{2500, 1400}, true}}) {
    Session session(c.display);
    session.start_up();
    const support::Image& menu = session.fake.last_screen();
    const ui::Layout& l = session.s().layout;
    const PixelBox hit = support::pixels_of(l.play);
    const PixelBox stored{hit.left, hit.top, hit.left + 360, hit.top + 200};
    // Into the 10-pixel gap before the next button, and far enough right for
    // either size.
    const PixelBox search{hit.left, hit.top, hit.left + std::max(hit.width(), 360) + 5, hit.bottom + 8};
    auto ink = support::ink_box(menu, search, white);
    ASSERT_TRUE(ink);
    const PixelBox expected_area = c.menu_scaled ? hit : stored;
    EXPECT_NEAR(ink->right, expected_area.right, 3) << c.display.width << "x" << c.display.height;
    EXPECT_NEAR(ink->bottom, expected_area.bottom, 3) << c.display.width << "x" << c.display.height;

    auto close_ink = support::ink_box(menu, {menu.width - 100, 0, menu.width, 100}, white);
    ASSERT_TRUE(close_ink);
    const PixelBox close = support::pixels_of(l.close);
    EXPECT_NEAR(close_ink->right, close.right, 2);
    EXPECT_NEAR(close_ink->bottom, close.bottom, 2);
  }
}

// On 1280 × 800 the menu images are drawn unscaled (the display is 800
// high), and each covers exactly the rectangle its clicks answer in: no
// part of a picture is dead, and the column is centred.
TEST(StartUp, On1280x800EachMenuPictureIsItsClickArea) {
  Session session({1280, 800});
  session.start_up();
  const support::Image& menu = session.fake.last_screen();
  const ui::Layout& l = session.s().layout;
  for (const platform::Rect* button : {&l.play_three_mode, &l.play, &l.play_local_mode}) {
    const PixelBox hit = support::pixels_of(*button);
    // Up to the gaps around the button, whatever width a picture has.
    const PixelBox around{hit.left - 60, hit.top - 4, hit.right + 60, hit.bottom + 4};
    const auto ink = support::ink_box(menu, around, white);
    ASSERT_TRUE(ink);
    EXPECT_EQ(*ink, hit) << "ink " << ink->left << ".." << ink->right << " x " << ink->top << ".." << ink->bottom
                         << ", clicks " << hit.left << ".." << hit.right << " x " << hit.top << ".." << hit.bottom;
  }
}

TEST(MainLoop, EachPassDrawsTheCloseButtonAndPresents) {
  Session session;
  session.fake.other_event(0);
  session.fake.other_event(100);
  EXPECT_EQ(session.run(), std::nullopt);
  // Start-up presents twice; each pass presents in Close_Button and at its end.
  // The passes: one per batch (t = 0 and t = 100) and the one that found the
  // script used up.
  EXPECT_EQ(session.fake.presents(), 2 + 2 + 2 + 1);
  EXPECT_EQ(session.fake.last_screen(), *session.fake.frames()[1].image);
}

TEST(MainLoop, AQuitRequestEndsTheProgramWithStatusZeroInAnyState) {
  for (int mode : {menu_state, three_player_state, classic_state, local_pvp_state}) {
    Session session;
    session.start_in(mode);
    session.fake.quit(10);
    session.fake.click(20, 0, 0);
    try {
      main_loop();
      FAIL() << "the loop returned";
    } catch (const support::ProcessExit& exit) {
      EXPECT_EQ(exit.status, 0);
    }
    EXPECT_TRUE(session.s().game_over);
    EXPECT_TRUE(session.fake.display_shut_down);
  }
}

TEST(MainLoop, EventsBehindAQuitInTheSameBatchAreNotHandled) {
  Session session;
  session.start_up();
  session.fake.press(0, {platform::Key::Digit3});
  session.fake.quit(0);
  session.fake.click(0, session.s().layout.play);
  EXPECT_EQ(session.run(), 0);
  EXPECT_EQ(session.s().game_state, local_pvp_state);
}

}  // namespace
