// SPDX-License-Identifier: GPL-3.0-or-later
// The lines the game speaks for screen readers, through the real main loop
// on the fake platform: the menu's, a mode's, every mark's and the end
// messages' words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/session.h"
#include "ui/constants.h"
#include "ui/spoken_lines.h"

namespace {

using platform::Key;
using support::Session;
using Lines = std::vector<std::string>;

const std::string menu_line = "Menu: press 1 for 3-Player, 2 for Classic or 3 for Local PvP, or click a mode.";
const std::string classic_line = "Classic: you are x";
const std::string three_player_line = "3-Player: you are x, against o and a";
const std::string local_pvp_line = "Local PvP: player 1 is x, player 2 is o";

TEST(SpokenLines, EndMessagesLoseTheirSquares) {
  struct Case {
    std::u32string_view text;
    const char* words;
  };
  for (Case c : {Case{you_win_text, "YOU WIN"}, Case{player_1_wins_text, "PLAYER 1 WINS"},
                 Case{player_2_wins_text, "PLAYER 2 WINS"}, Case{opponent_wins_text, "OPPONENT WINS"},
                 Case{opponent_O_wins_text, "OPPONENT 'o' WINS"}, Case{opponent_A_wins_text, "OPPONENT 'a' WINS"},
                 Case{stalemate_text, "STALEMATE"}})
    EXPECT_EQ(message_words(c.text), c.words);
}

// Whatever the mode is entered by, its line follows the menu's.
TEST(SpokenLines, TheMenuThenEachModeEntered) {
  struct Case {
    Key digit;
    std::string line;
  };
  for (const Case& c :
       {Case{Key::Digit1, three_player_line}, Case{Key::Digit2, classic_line}, Case{Key::Digit3, local_pvp_line}}) {
    Session session;
    session.start_up();
    EXPECT_EQ(session.fake.spoken(), Lines{menu_line});
    session.fake.press(0, {c.digit});
    session.fake.release_all(100);
    session.fake.press(200, {Key::Escape});
    EXPECT_EQ(session.run(), std::nullopt);
    EXPECT_EQ(session.fake.spoken(), (Lines{menu_line, c.line, menu_line}));
  }
}

// Each mark with its cell's number, the human's and the computer's alike.
TEST(SpokenLines, EveryMarkAndItsCell) {
  {
    Session session;
    session.start_in(classic_state);
    session.fake.choose_next({9});
    session.fake.press(0, {Key::LeftShift, Key::Digit5});
    EXPECT_EQ(session.run(), std::nullopt);
    EXPECT_EQ(session.fake.spoken(), (Lines{menu_line, "x in cell 5", "o in cell 9"}));
  }
  Session session;
  session.start_in(three_player_state);
  session.fake.choose_next({16, 1});
  session.fake.click(0, session.s().layout.Space_GS1[11]);
  EXPECT_EQ(session.run(), std::nullopt);
  EXPECT_EQ(session.fake.spoken(), (Lines{menu_line, "x in cell 11", "o in cell 16", "a in cell 1"}));
}

// The winning mark, the message's words as it shows, then the same mode
// anew.
TEST(SpokenLines, TheEndOfAGame) {
  struct Case {
    int mode;
    std::vector<int> cells;  // Local PvP's players in turn, or the human's with the computer's replies
    std::vector<int> replies;
    Lines tail;
  };
  for (const Case& c :
       {Case{local_pvp_state, {1, 4, 2, 5, 3}, {}, {"x in cell 3", "PLAYER 1 WINS", local_pvp_line}},
        // Player 2's line is told by Player_Won, which restarts the game,
        // and the restart after it starts it once more.
        Case{local_pvp_state, {1, 4, 2, 5, 9, 6}, {}, {"o in cell 6", "PLAYER 2 WINS", local_pvp_line, local_pvp_line}},
        Case{classic_state, {1, 2, 9}, {4, 5, 6}, {"o in cell 6", "OPPONENT WINS", classic_line}},
        Case{classic_state, {1, 2, 6, 7, 8}, {5, 3, 4, 9}, {"x in cell 8", "STALEMATE", classic_line}}}) {
    Session session;
    session.start_in(c.mode);
    for (int reply : c.replies) session.fake.choose_next({reply});
    std::int64_t at = 0;
    for (int cell : c.cells) {
      session.fake.click(at, session.s().layout.Space[static_cast<std::size_t>(cell)]);
      at += 1000;
    }
    EXPECT_EQ(session.run(), std::nullopt);
    const Lines& spoken = session.fake.spoken();
    ASSERT_GE(spoken.size(), c.tail.size());
    EXPECT_EQ(Lines(spoken.end() - static_cast<std::ptrdiff_t>(c.tail.size()), spoken.end()), c.tail)
        << "mode " << c.mode;
  }
}

}  // namespace
