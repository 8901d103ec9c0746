// SPDX-License-Identifier: GPL-3.0-or-later
// Clicks and keys, through the real main loop and the fake event queue.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/expected.h"
#include "tests/support/screen.h"
#include "tests/support/session.h"
#include "ui/constants.h"

namespace {

using platform::Key;
using support::Session;

const std::vector<int> full_classic = {1, 2, 3, 4, 5, 6, 7, 8, 9};

// Where a click goes, in the layout the game computed for the session's display.
using Where = platform::Rect (*)(const ui::Layout&);

// A point on no button and no cell: left of the board, level with its middle.
platform::Rect off_everything(const ui::Layout& l) {
  return {l.Space_BG.x / 2, l.Space_BG.y + l.Space_BG.height / 2, 0, 0};
}

int marks_on(const State& s, int code) { return static_cast<int>(std::count(s.space.begin(), s.space.end(), code)); }
int marks_on_GS1(const State& s, int code) {
  return static_cast<int>(std::count(s.space_GS1.begin(), s.space_GS1.end(), code));
}

TEST(MenuClick, ChoosesAModeOrEndsTheProgram) {
  struct Case {
    Where where;
    int mode;
  };
  for (Case c : {Case{[](const ui::Layout& l) { return l.play; }, classic_state},
                 Case{[](const ui::Layout& l) { return l.play_three_mode; }, three_player_state},
                 Case{[](const ui::Layout& l) { return l.play_local_mode; }, local_pvp_state},
                 Case{off_everything, menu_state}}) {
    Session session;
    session.start_up();
    session.fake.click(0, c.where(session.s().layout));
    EXPECT_EQ(session.run(), std::nullopt);
    EXPECT_EQ(session.s().game_state, c.mode);
    // The button lies over the board, yet the click is no move.
    EXPECT_EQ(session.s().Available_list, full_classic);
    EXPECT_EQ(session.fake.pauses(), std::vector<int>{});
  }
  Session session;
  session.start_up();
  session.fake.click(0, session.s().layout.close);
  EXPECT_EQ(session.run(), 0);
}

// Any mouse button is a click: the middle and right ones start a mode from
// the menu and place a mark as the left one does.
TEST(MenuClick, AnyButtonStartsAModeAndPlaces) {
  for (int button : {1, 2, 3}) {
    Session session;
    session.start_up();
    const ui::Layout& layout = session.s().layout;
    session.fake.click(0, layout.play_local_mode, button);
    session.fake.click(10, layout.Space[5], button);
    session.fake.click(20, layout.Space[1], button);
    EXPECT_EQ(session.run(), std::nullopt) << "button " << button;
    const State& s = session.s();
    EXPECT_EQ(s.game_state, local_pvp_state) << "button " << button;
    EXPECT_EQ(s.space[5], x_mark) << "button " << button;
    EXPECT_EQ(s.space[1], o_mark) << "button " << button;
  }
}

// Each row is one key-down with all its keys held: the digit that starts a
// mode is also that mode's move in the same event.
TEST(MenuKeys, DigitsChooseAModeAndShiftPlacesInTheSameEvent) {
  struct Case {
    const char* name;
    std::vector<Key> held;
    std::optional<int> exit;
    int mode;
    int x_cell;  // where the one "x" lands on the mode's board; 0 for none
    int o_marks;
  };
  const Case cases[] = {
      {"2 alone", {Key::Digit2}, std::nullopt, classic_state, 0, 0},
      {"Shift 2", {Key::LeftShift, Key::Digit2}, std::nullopt, classic_state, 2, 1},
      {"Shift 3", {Key::RightShift, Key::Digit3}, std::nullopt, local_pvp_state, 3, 0},
      {"Shift 1", {Key::LeftShift, Key::Digit1}, std::nullopt, three_player_state, 0, 0},
      {"1 and 2", {Key::Digit1, Key::Digit2}, std::nullopt, three_player_state, 0, 0},
      {"Escape with digits", {Key::Escape, Key::Digit2, Key::Digit3}, 0, menu_state, 0, 0},
  };
  for (const Case& c : cases) {
    Session session;
    session.fake.press(0, c.held);
    EXPECT_EQ(session.run(), c.exit) << c.name;
    const State& s = session.s();
    EXPECT_EQ(s.game_state, c.mode) << c.name;
    const bool three = c.mode == three_player_state;
    EXPECT_EQ(three ? marks_on_GS1(s, x_mark) : marks_on(s, x_mark), c.x_cell == 0 ? 0 : 1) << c.name;
    if (c.x_cell != 0) {
      const auto cell = static_cast<std::size_t>(c.x_cell);
      EXPECT_EQ(three ? s.space_GS1[cell] : s.space[cell], x_mark) << c.name;
    }
    EXPECT_EQ(marks_on(s, o_mark), c.o_marks) << c.name;
  }
}

TEST(LeavingAGame, EscapeOrTheCloseButtonLeadBackToTheMenuNeverOut) {
  for (int mode : {three_player_state, classic_state, local_pvp_state}) {
    for (bool by_escape : {true, false}) {
      Session session;
      session.start_in(mode);
      const ui::Layout& layout = session.s().layout;
      if (by_escape)
        session.fake.press(0, {Key::Escape});
      else
        session.fake.click(0, layout.close);
      EXPECT_EQ(session.run(), std::nullopt) << mode;
      EXPECT_EQ(session.s().game_state, menu_state);
      const support::Image& menu = session.fake.last_screen();
      EXPECT_TRUE(support::ink_box(menu, support::pixels_of(layout.play), white));
    }
  }
}

// Leaving empties only that mode's board; Local PvP keeps whose turn it is.
TEST(LeavingAGame, ResetsThatModesBoardAndNothingElse) {
  Session session;
  session.start_up();
  State& s = session.s();
  const ui::Layout& layout = s.layout;
  s.space[4] = x_mark;  // as if a game of Classic were under way
  s.Available_list = {1, 2, 3, 5, 6, 7, 8, 9};
  s.game_state = three_player_state;
  session.fake.click(0, layout.Space_GS1[1]);
  session.fake.choose_next({2, 3});
  session.fake.click(10000, layout.close);
  session.fake.press(20000, {Key::Digit1});  // back into 3-Player
  session.run();
  EXPECT_EQ(s.game_state, three_player_state);
  EXPECT_EQ(s.Available_list_GS1.size(), 16u);
  EXPECT_FALSE(s.opponent_turn);
  EXPECT_EQ(s.space[4], x_mark);

  Session pvp;
  pvp.start_up();
  pvp.fake.click(0, pvp.s().layout.play_local_mode);
  pvp.fake.click(10000, pvp.s().layout.Space[1]);  // player 1
  pvp.fake.press(20000, {Key::Escape});
  pvp.fake.release_all(20001);
  pvp.fake.press(30000, {Key::Digit3});
  pvp.run();
  EXPECT_EQ(pvp.s().game_state, local_pvp_state);
  EXPECT_EQ(pvp.s().Available_list, full_classic);
  EXPECT_EQ(pvp.s().player_turn, 2) << "player 2 begins the next game";
}

// Every click in Classic costs the opponent's pause, which is a move only
// after a placed "x". On the close button the menu comes before the pause.
TEST(ClassicClick, AlwaysPausesButRepliesOnlyToAMark) {
  struct Case {
    const char* name;
    Where where;
    bool occupied;
    int o_marks;
  };
  const Where cell_5 = [](const ui::Layout& l) { return l.Space[5]; };
  const Where gap = [](const ui::Layout& l) {
    return platform::Rect{l.Space[1].x + l.Space[1].width + 5, l.Space[1].y + 5, 0, 0};
  };
  const Where close = [](const ui::Layout& l) { return l.close; };
  for (Case c : {Case{"free cell", cell_5, false, 1}, Case{"taken cell", cell_5, true, 0}, Case{"gap", gap, false, 0},
                 Case{"outside", off_everything, false, 0}, Case{"close", close, false, 0}}) {
    Session session;
    State& s = session.start_in(classic_state);
    if (c.occupied) {
      s.space[5] = x_mark;
      s.Available_list = {1, 2, 3, 4, 6, 7, 8, 9};
    }
    session.fake.click(0, c.where(s.layout));
    session.run();
    EXPECT_EQ(session.fake.pauses(), std::vector<int>{500}) << c.name;
    EXPECT_EQ(marks_on(s, o_mark), c.o_marks) << c.name;
  }
  Session session;
  session.fake.click(0, session.start_in(classic_state).layout.close);
  session.run();
  const auto& log = session.fake.log();
  auto menu = std::find(log.begin(), log.end(), "read Play.Local_PVP.png");
  EXPECT_LT(menu - log.begin(), std::find(log.begin(), log.end(), "pause 500") - log.begin());
}

TEST(ClassicKeys, EachHeldDigitIsAFullTurn) {
  Session session;
  State& s = session.start_in(classic_state);
  session.fake.press(0, {Key::Digit7});  // no Shift: nothing, and no pause
  session.fake.choose_next({9, 8});
  session.fake.press(100, {Key::LeftShift, Key::Digit1, Key::Digit5});
  session.run();
  EXPECT_EQ(s.space[1], x_mark);
  EXPECT_EQ(s.space[5], x_mark);
  EXPECT_EQ(s.space[7], x_mark) << "7 is still held";
  EXPECT_EQ(s.space[9], o_mark);
  EXPECT_EQ(s.space[8], o_mark);
}

// The first held digit ends the game; the next is placed on the new board.
TEST(ClassicKeys, ADigitAfterAWinGoesOnTheNewBoard) {
  Session session;
  State& s = session.start_in(classic_state);
  s.space = {0, 0, x_mark, x_mark, o_mark, 0, 0, o_mark, 0, 0};
  s.Available_list = {1, 5, 6, 8, 9};
  session.fake.choose_next({9});
  session.fake.press(0, {Key::LeftShift, Key::Digit1, Key::Digit5});
  session.run();
  EXPECT_EQ(session.fake.pauses(), (std::vector<int>{1000, 1500, 500, 500}));
  EXPECT_EQ(s.space[5], x_mark);
  EXPECT_EQ(s.space[9], o_mark);
  EXPECT_EQ(marks_on(s, x_mark) + marks_on(s, o_mark), 2);
}

// Keys count as they are when the event is handled, not when it was made.
TEST(Keys, AreReadWhenTheEventIsHandled) {
  Session session;
  State& s = session.start_in(classic_state);
  session.fake.press(0, {Key::Digit4});
  session.fake.press(10, {Key::RightShift});            // Shift after the digit
  session.fake.click(20000, off_everything(s.layout));  // a pause from 20000 to 20500
  session.fake.press(20100, {Key::LeftShift, Key::Digit6});
  session.fake.release_all(20200);  // gone before that key-down is handled
  session.fake.choose_next({1, 2});
  session.run();
  EXPECT_EQ(s.space[4], x_mark);
  EXPECT_EQ(s.space[6], empty_cell);
}

// A click made during a pause acts where the pointer is once it is handled.
TEST(Clicks, AreHandledAfterAPauseAtThePointersNewPlace) {
  Session session;
  State& s = session.start_in(classic_state);
  const ui::Layout& layout = s.layout;
  session.fake.choose_next({9, 8});
  session.fake.click(0, layout.Space[1]);           // pauses until 500
  session.fake.click(100, layout.Space[2]);         // made in the pause...
  session.fake.move_pointer(300, layout.Space[5]);  // ...handled with the pointer on cell 5
  session.run();
  EXPECT_EQ(s.space[1], x_mark);
  EXPECT_EQ(s.space[2], empty_cell);
  EXPECT_EQ(s.space[5], x_mark);
}

TEST(Clicks, TheRightAndBottomEdgesOfACellHitIt) {
  Session session({1920, 1080});
  State& s = session.start_in(local_pvp_state);
  session.fake.click(0, 810, 390);    // cell 1 spans 530..810 and 110..390
  session.fake.click(10, 815, 200);   // the gap to cell 2
  session.fake.click(20, 1110, 690);  // cell 9's top-left corner
  session.run();
  EXPECT_EQ(s.space[1], x_mark);
  EXPECT_EQ(s.space[2], empty_cell);
  EXPECT_EQ(s.space[9], o_mark);
}

TEST(ThreePlayer, OnlyClicksPlaceAndBothOpponentsReply) {
  Session session;
  State& s = session.start_in(three_player_state);
  session.fake.press(0, {Key::LeftShift, Key::Digit1});
  session.fake.choose_next({6, 7});
  session.fake.click(100, s.layout.Space_GS1[16]);
  session.fake.move_pointer(101, 0, 0);
  session.run();
  EXPECT_EQ(s.space_GS1[1], empty_cell);
  EXPECT_EQ(s.space_GS1[16], x_mark);
  EXPECT_EQ(s.space_GS1[6], o_mark);
  EXPECT_EQ(s.space_GS1[7], a_mark);
  EXPECT_EQ(session.fake.pauses(), (std::vector<int>{500, 500}));
}

// The human's line: the end screen and restart first, then one pause, and
// nobody moves on the new board.
TEST(ThreePlayer, NoOpponentMovesAfterTheHumansWin) {
  Session session;
  State& s = session.start_in(three_player_state);
  s.space_GS1[1] = s.space_GS1[2] = x_mark;
  s.Available_list_GS1 = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  session.fake.click(0, s.layout.Space_GS1[3]);
  session.run();
  EXPECT_EQ(session.fake.pauses(), (std::vector<int>{1000, 1500, 500}));
  EXPECT_EQ(s.Available_list_GS1.size(), 16u);
}

TEST(LocalPvp, PlayersTakeTurnsAndATakenCellKeepsTheTurn) {
  Session session;
  session.start_up();
  const ui::Layout& layout = session.s().layout;
  session.fake.click(0, layout.play_local_mode);
  session.fake.click(10, layout.Space[5]);                             // player 1
  session.fake.click(20, layout.Space[5]);                             // taken: still player 2
  session.fake.press(30, {Key::LeftShift, Key::Digit1, Key::Digit2});  // player 2: one mark only
  session.run();
  const State& s = session.s();
  EXPECT_EQ(s.space[5], x_mark);
  EXPECT_EQ(s.space[1], o_mark);
  EXPECT_EQ(s.space[2], empty_cell);
  EXPECT_EQ(s.player_turn, 1);
  EXPECT_EQ(session.fake.pauses(), std::vector<int>{});
}

TEST(LocalPvp, SeveralDigitsPlaceTheLowestFreeOne) {
  Session session;
  State& s = session.start_in(local_pvp_state);
  s.space[1] = o_mark;
  s.Available_list = {2, 3, 4, 5, 6, 7, 8, 9};
  session.fake.press(0, {Key::LeftShift, Key::Digit1, Key::Digit3, Key::Digit9});
  session.run();
  EXPECT_EQ(s.space[3], x_mark);
  EXPECT_EQ(s.space[9], empty_cell);
  EXPECT_EQ(s.player_turn, 2);
}

TEST(EscapeWithMarksHeld, LeavesWithoutPlacing) {
  for (int mode : {classic_state, local_pvp_state}) {
    Session session;
    session.start_in(mode);
    session.fake.press(0, {Key::LeftShift, Key::Digit5, Key::Escape});
    session.run();
    EXPECT_EQ(session.s().game_state, menu_state);
    EXPECT_EQ(session.s().Available_list, full_classic);
    EXPECT_EQ(session.fake.pauses(), std::vector<int>{});
  }
}

TEST(Quit, QueuedBehindAClickWaitsForItsWholeHandling) {
  Session session;
  session.fake.click(0, session.start_in(classic_state).layout.Space[5]);
  session.fake.quit(10);
  session.fake.choose_next({1});
  EXPECT_EQ(session.run(), 0);
  EXPECT_EQ(session.fake.now(), 500);
  EXPECT_EQ(session.s().space[1], o_mark);
}

// Whole games, played through the queue to their end screens.
TEST(FullGames, EveryModeEndsAndStartsAgain) {
  struct Case {
    const char* name;
    std::function<void(support::FakePlatform&, const ui::Layout&)> script;
    std::u32string_view message;
    bool central;
  };
  const Case cases[] = {
      {"Classic by clicks",
       [](support::FakePlatform& f, const ui::Layout& layout) {
         f.click(0, layout.play);
         f.choose_next({4, 5});
         for (int i = 0; i < 3; ++i) f.click(10000 * (i + 1), layout.Space[i + 1]);
       },
       you_win_text, true},
      {"Three players by clicks",
       [](support::FakePlatform& f, const ui::Layout& layout) {
         f.press(0, {Key::Digit1});
         f.choose_next({5, 9, 6, 10, 7});  // "o" 5, 6, 7 makes a row
         f.click(10000, layout.Space_GS1[1]);
         f.click(20000, layout.Space_GS1[2]);
         f.click(30000, layout.Space_GS1[16]);
       },
       opponent_O_wins_text, false},
      {"Local PvP by keys",
       [](support::FakePlatform& f, const ui::Layout&) {
         f.press(0, {Key::Digit3});
         f.release_all(1);
         for (int i = 0; i < 5; ++i) {
           const Key digits[] = {Key::Digit1, Key::Digit4, Key::Digit2, Key::Digit5, Key::Digit3};
           f.press(10000 * (i + 1), {Key::LeftShift, digits[i]});
           f.release_all(10000 * (i + 1) + 1);
         }
       },
       player_1_wins_text, true},
  };
  for (const Case& c : cases) {
    Session session;
    session.start_up();
    c.script(session.fake, session.s().layout);
    EXPECT_EQ(session.run(), std::nullopt) << c.name;
    const State& s = session.s();
    const support::Image message = support::message_screen(s, c.message, c.central);
    bool shown = false;
    for (const support::Frame& frame : session.fake.frames()) shown = shown || *frame.image == message;
    EXPECT_TRUE(shown) << c.name;
    EXPECT_EQ(s.Available_list, full_classic) << c.name;
    EXPECT_EQ(s.Available_list_GS1.size(), 16u) << c.name;
    EXPECT_NE(s.game_state, menu_state) << c.name;
  }
}

}  // namespace
