// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the end of a game, and the end screens with their timing.
#include <gtest/gtest.h>

#include <set>

#include "game/board.h"
#include "game/check_game_end.h"
#include "tests/support/case_names.h"
#include "tests/support/expected.h"
#include "tests/support/screen.h"
#include "tests/support/session.h"
#include "ui/constants.h"
#include "ui/message_position.h"

namespace {

using support::PixelBox;
using support::Session;

// Every three cells in a straight line of neighbours, found from the grid's
// geometry rather than from a list.
std::set<std::set<int>> geometric_lines(int side) {
  std::set<std::set<int>> lines;
  const int directions[][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c)
      for (auto [dr, dc] : directions) {
        const int r2 = r + 2 * dr, c2 = c + 2 * dc;
        if (r2 < 0 || r2 >= side || c2 < 0 || c2 >= side) continue;
        lines.insert({r * side + c + 1, (r + dr) * side + c + dc + 1, r2 * side + c2 + 1});
      }
  return lines;
}

class EveryTriple : public testing::TestWithParam<int> {};

// Three equal marks end the game exactly when they form a line: no triple
// that wraps from one row to the next, nor one with a gap, counts.
TEST_P(EveryTriple, EndsTheGameExactlyWhenItIsALine) {
  const int mode = GetParam();
  const int side = mode == three_player_state ? 4 : 3;
  const std::set<std::set<int>> lines = geometric_lines(side);
  ASSERT_EQ(lines.size(), side == 4 ? 24u : 8u);
  Session session;
  session.start_up();
  session.fake.keep_frames(false);
  State& s = session.s();
  s.game_state = mode;
  const int n = side * side;
  for (int code : {x_mark, o_mark, a_mark}) {
    if (code == a_mark && side == 3) continue;
    for (int a = 1; a <= n; ++a)
      for (int b = a + 1; b <= n; ++b)
        for (int c = b + 1; c <= n; ++c) {
          for (int cell : {a, b, c}) (side == 4 ? s.space_GS1[cell] : s.space[cell]) = code;
          const auto before = session.fake.now();
          Check_Game_End();
          const bool ended = session.fake.now() != before;
          EXPECT_EQ(ended, lines.count({a, b, c}) == 1) << a << ", " << b << ", " << c << " of " << code;
          if (!ended) restart_game();
        }
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, EveryTriple, testing::Values(classic_state, three_player_state),
                         [](const auto& info) { return support::mode_name(info.param); });

// Where a message of a given size goes, by each rule.
TEST(MessagePosition, IsCentredByFloorDivision) {
  struct Case {
    int W, H, w, h;
    double central_x, central_y;
    int whole_x, whole_y;
  };
  for (Case c : {Case{1920, 1080, 1001, 101, 459, 489, 459, 489}, Case{1366, 768, 1000, 100, 182.25, 334, 183, 334},
                 Case{1920, 1080, 2400, 200, -240, 440, -240, 440}}) {
    const ui::Layout l = ui::compute_layout(c.W, c.H);
    const ui::RealPoint central = ui::central_rectangle_position(l.rect, {c.w, c.h});
    const ui::PixelPoint whole = ui::whole_screen_position(c.W, c.H, {c.w, c.h});
    EXPECT_DOUBLE_EQ(central.x, c.central_x);
    EXPECT_DOUBLE_EQ(central.y, c.central_y);
    EXPECT_EQ(whole.x, c.whole_x);
    EXPECT_EQ(whole.y, c.whole_y);
  }
  EXPECT_EQ(ui::whole_screen_position(100, 100, {101, 1}).x, -1);  // -0.5 goes down
}

struct Mark {
  int cell, code;
};

struct Ending {
  const char* name;
  int mode;
  std::vector<Mark> before;  // marks already on the board
  Mark last;                 // the mark that ends the game
  std::u32string_view message;
  bool central;  // Player_Won's rule, else the whole-screen rule
  friend void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }
};

class EndScreen : public testing::TestWithParam<Ending> {};

// The finished board for 1000 ms, the message alone on white for 1500 ms,
// then the empty board of the same mode, all inside the placing call.
TEST_P(EndScreen, ShowsTheBoardThenTheMessageThenANewGame) {
  const Ending e = GetParam();
  Session session;
  session.start_up();
  State& s = session.s();
  s.game_state = e.mode;
  const Board board = e.mode == three_player_state ? Board::three_player : Board::classic;
  for (Mark m : e.before) place_mark(board, m.cell, m.code, TurnUpdate::none);
  s.player_turn = 1;
  const TurnUpdate update = e.mode == local_pvp_state ? TurnUpdate::hand_over_player_turn : TurnUpdate::none;
  ASSERT_EQ(session.fake.now(), 0);

  place_mark(board, e.last.cell, e.last.code, update);

  support::FakePlatform& f = session.fake;
  EXPECT_EQ(f.now(), 2500);
  EXPECT_EQ(f.pauses(), (std::vector<int>{1000, 1500}));
  const platform::Rect last_cell =
      board == Board::classic ? s.layout.Space[e.last.cell] : s.layout.Space_GS1[e.last.cell];
  EXPECT_TRUE(support::ink_box(f.screen_at(0), support::pixels_of(last_cell), white)) << "the last mark is shown";
  EXPECT_EQ(f.screen_at(999), f.screen_at(0));
  EXPECT_EQ(f.screen_at(1000), support::message_screen(s, e.message, e.central));
  EXPECT_EQ(f.screen_at(2499), f.screen_at(1000));
  EXPECT_TRUE(support::all(f.screen_at(2500), support::pixels_of(last_cell), white)) << "the new board is empty";
  EXPECT_EQ(f.screen_at(2500), f.last_screen());

  EXPECT_EQ(s.game_state, e.mode);
  EXPECT_EQ(s.Available_list.size(), 9u);
  EXPECT_EQ(s.Available_list_GS1.size(), 16u);
  EXPECT_EQ(s.player_turn, 1);
  EXPECT_FALSE(s.opponent_turn);
}

// A 4 × 4 board full of x and o with no three in a row, but for cell 16.
const std::vector<Mark> full_4x4_without_line = {{1, 1}, {2, 1},  {3, 2},  {4, 2},  {5, 2},  {6, 2},  {7, 1}, {8, 1},
                                                 {9, 1}, {10, 1}, {11, 2}, {12, 2}, {13, 2}, {14, 2}, {15, 1}};

INSTANTIATE_TEST_SUITE_P(
    Outcomes, EndScreen,
    testing::Values(
        Ending{"ClassicX", classic_state, {{1, 1}, {2, 1}, {4, 2}, {5, 2}}, {3, 1}, you_win_text, true},
        Ending{"ClassicO", classic_state, {{1, 1}, {2, 1}, {9, 1}, {4, 2}, {5, 2}}, {6, 2}, opponent_wins_text, false},
        Ending{"ThreePlayerX", three_player_state, {{1, 1}, {2, 1}, {5, 2}, {9, 3}}, {3, 1}, you_win_text, true},
        Ending{"ThreePlayerO", three_player_state, {{6, 2}, {7, 2}, {1, 1}}, {8, 2}, opponent_O_wins_text, false},
        Ending{"ThreePlayerA", three_player_state, {{7, 3}, {10, 3}, {1, 1}}, {13, 3}, opponent_A_wins_text, false},
        Ending{"LocalPvpPlayer1", local_pvp_state, {{1, 1}, {5, 1}, {2, 2}, {3, 2}}, {9, 1}, player_1_wins_text, true},
        Ending{"ClassicStalemate",
               classic_state,
               {{1, 1}, {2, 2}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 1}},
               {9, 1},
               stalemate_text,
               false},
        Ending{"LocalPvpStalemate",
               local_pvp_state,
               {{1, 1}, {2, 2}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 1}},
               {9, 1},
               stalemate_text,
               false},
        Ending{"ThreePlayerStalemate", three_player_state, full_4x4_without_line, {16, 1}, stalemate_text, false},
        // The last free cell completes a line: a win, and no stalemate after it.
        Ending{"ClassicLineOnTheLastCell",
               classic_state,
               {{1, 1}, {2, 2}, {3, 1}, {4, 2}, {5, 1}, {6, 2}, {8, 1}, {7, 2}},
               {9, 1},
               you_win_text,
               true},
        // Four in a row is one win.
        Ending{
            "ThreePlayerFourInARow", three_player_state, {{1, 1}, {2, 1}, {4, 1}, {5, 2}}, {3, 1}, you_win_text, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Player 2's line takes the long way: the white screen with only the close
// button, the message, the new board, and the new board once more.
TEST(EndScreen, APlayer2WinInLocalPvpTakesFiveSecondsAndTwoRestarts) {
  Session session;
  State& s = session.start_in(local_pvp_state);
  for (Mark m : {Mark{1, 1}, Mark{2, 1}, Mark{9, 1}, Mark{4, 2}, Mark{5, 2}})
    place_mark(Board::classic, m.cell, m.code, TurnUpdate::none);
  s.player_turn = 2;
  place_mark(Board::classic, 6, o_mark, TurnUpdate::hand_over_player_turn);

  support::FakePlatform& f = session.fake;
  EXPECT_EQ(f.now(), 5000);
  EXPECT_EQ(f.pauses(), (std::vector<int>{1000, 1000, 1500, 1500}));
  EXPECT_TRUE(support::ink_box(f.screen_at(999), support::pixels_of(s.layout.Space[6]), white));
  const support::Image& white_with_close = f.screen_at(1000);
  EXPECT_EQ(support::ink_box(white_with_close, support::whole(white_with_close), white),
            support::ink_box(white_with_close, support::pixels_of(s.layout.close), white));
  EXPECT_EQ(f.screen_at(1999), white_with_close);
  EXPECT_EQ(f.screen_at(2000), support::message_screen(s, player_2_wins_text, true));
  EXPECT_EQ(f.screen_at(3499), f.screen_at(2000));
  EXPECT_TRUE(support::all(f.screen_at(3500), support::pixels_of(s.layout.Space[6]), white));
  EXPECT_EQ(f.screen_at(3500), f.last_screen());
  // The second restart draws the same empty board again at 5000 ms.
  EXPECT_EQ(f.frames().back().time_ms, 5000);
  EXPECT_EQ(s.player_turn, 1);
}

TEST(CheckGameEnd, OnEmptyBoardsOnlyDrawsTheCloseButton) {
  for (int mode : {menu_state, three_player_state, classic_state, local_pvp_state}) {
    Session session;
    session.start_in(mode);
    const auto log_size = session.fake.log().size();
    Check_Game_End();
    const std::vector<std::string> tail(session.fake.log().begin() + static_cast<long>(log_size),
                                        session.fake.log().end());
    EXPECT_EQ(tail, (std::vector<std::string>{"read Close_button.png", "present"}));
  }
}

}  // namespace
