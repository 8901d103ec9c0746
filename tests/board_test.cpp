// SPDX-License-Identifier: GPL-3.0-or-later
// The boards, the one way a mark reaches them, the restart, and drawing.
#include <gtest/gtest.h>

#include "game/board.h"
#include "tests/support/case_names.h"
#include "tests/support/screen.h"
#include "tests/support/session.h"
#include "ui/constants.h"
#include "ui/playing_board.h"

namespace {

using support::PixelBox;
using support::Session;

// Checks the game's two boards through a Session, whose fake platform records what is presented.
// Some tests go through place_mark and watch the cell arrays, the lists of free cells and the turn
// variables together; others write the state directly and call playing_board or restart_game, so
// that only the drawing or the reset is under test. Cells are numbered from 1, row by row, on the
// 3 × 3 board (space, Available_list) and on the 4 × 4 one (space_GS1, Available_list_GS1).
TEST(Placing, TakesTheCellOffItsListAndKeepsTheRestInOrder) {
  Session session;
  session.start_in(classic_state);
  EXPECT_TRUE(place_mark(Board::classic, 5, x_mark, TurnUpdate::none));
  EXPECT_TRUE(place_mark(Board::classic, 2, o_mark, TurnUpdate::none));
  EXPECT_EQ(session.s().Available_list, (std::vector<int>{1, 3, 4, 6, 7, 8, 9}));
  EXPECT_EQ(session.s().space[5], x_mark);
  EXPECT_EQ(session.s().space[2], o_mark);
}

TEST(Placing, ACellNoLongerFreeIsLeftAloneAndNothingIsRedrawn) {
  Session session;
  session.start_in(classic_state);
  place_mark(Board::classic, 4, x_mark, TurnUpdate::set_opponent_turn);
  // The first placing set this to true. Clearing it makes a refused placing that still updated the
  // turn show up below.
  session.s().opponent_turn = false;
  const auto presents = session.fake.presents();
  EXPECT_FALSE(place_mark(Board::classic, 4, o_mark, TurnUpdate::set_opponent_turn));
  EXPECT_EQ(session.s().space[4], x_mark);
  EXPECT_FALSE(session.s().opponent_turn);
  EXPECT_EQ(session.fake.presents(), presents);
}

// Each board has its own array and list, so cell 3 taken on the large board must stay empty and
// free on the classic one. A mix-up of the two would show in either the array, the list size or
// is_free.
TEST(Placing, TheSameNumberOnTheTwoBoardsIsTwoCells) {
  Session session;
  session.start_in(three_player_state);
  place_mark(Board::three_player, 3, a_mark, TurnUpdate::none);
  EXPECT_EQ(session.s().space_GS1[3], a_mark);
  EXPECT_EQ(session.s().space[3], empty_cell);
  EXPECT_EQ(session.s().Available_list.size(), 9u);
  EXPECT_FALSE(is_free(Board::three_player, 3));
  EXPECT_TRUE(is_free(Board::classic, 3));
}

// The turn variables already hold their new values when the board is
// presented, which is what the end check and the next reply read.
TEST(Placing, UpdatesTheTurnsBeforeTheRedraw) {
  struct Step {
    int mode;
    int cell;
    int code;
    TurnUpdate update;
    int player_turn;
    bool opponent_turn;
  };
  // The steps share one session, so each uses a fresh cell and starts from the turns the last one
  // left: player_turn goes 1, 2, 1 over the first two and then stays at 1, while opponent_turn
  // goes true and back to false.
  const Step steps[] = {
      {local_pvp_state, 1, x_mark, TurnUpdate::hand_over_player_turn, 2, false},
      {local_pvp_state, 2, o_mark, TurnUpdate::hand_over_player_turn, 1, false},
      {classic_state, 3, x_mark, TurnUpdate::set_opponent_turn, 1, true},
      {classic_state, 4, o_mark, TurnUpdate::clear_opponent_turn, 1, false},
  };
  Session session;
  State& s = session.start_in(local_pvp_state);
  std::vector<std::pair<int, bool>> presented;  // the turns at each present
  // Runs inside each present, so it records the turns as they are at that moment and not after
  // place_mark returns.
  session.fake.on_present = [&] { presented.emplace_back(s.player_turn, s.opponent_turn); };
  for (const Step& step : steps) {
    // Set directly rather than by a new start, so that the turns carry over from the previous
    // step.
    s.game_state = step.mode;
    presented.clear();
    place_mark(Board::classic, step.cell, step.code, step.update);
    // Without a present the loop below would have nothing to compare and would pass.
    ASSERT_FALSE(presented.empty()) << "cell " << step.cell;
    for (const auto& turns : presented)
      EXPECT_EQ(turns, std::pair(step.player_turn, step.opponent_turn)) << "cell " << step.cell;
    EXPECT_EQ(s.player_turn, step.player_turn);
    EXPECT_EQ(s.opponent_turn, step.opponent_turn);
  }
}

// Both boards are dirtied whatever the mode, since a restart must also clear the one that is not
// being played. Each mark is matched in its list: erasing the front takes out cell 1, and pop_back
// takes out cell 16.
TEST(Restart, EmptiesBothBoardsAndResetsTheTurnsInEveryMode) {
  for (int mode : {three_player_state, classic_state, local_pvp_state}) {
    Session session;
    State& s = session.start_in(mode);
    s.space[1] = x_mark;
    s.Available_list.erase(s.Available_list.begin());
    s.space_GS1[16] = a_mark;
    s.Available_list_GS1.pop_back();
    s.player_turn = 2;
    s.opponent_turn = true;
    restart_game();
    EXPECT_EQ(s.game_state, mode);
    EXPECT_EQ(s.player_turn, 1);
    EXPECT_FALSE(s.opponent_turn);
    EXPECT_EQ(s.Available_list, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(s.Available_list_GS1.size(), 16u);
    for (int n = 1; n <= classic_cells; ++n) EXPECT_EQ(s.space[n], empty_cell);
    for (int n = 1; n <= three_player_cells; ++n) EXPECT_EQ(s.space_GS1[n], empty_cell);
  }
}

// One screen size and mode. name() serves both as the suffix of the test's name and, through
// PrintTo, as the text googletest prints for a failing case.
struct BoardCase {
  platform::Size display;
  int mode;
  std::string name() const { return support::mode_name(mode) + "_" + support::size_name(display); }
  friend void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.name(); }
};

class DrawnBoard : public testing::TestWithParam<BoardCase> {};

// A black square, white cells, 10-pixel borders and gaps (one pixel either
// way where the edges fall between pixels), and white around it.
TEST_P(DrawnBoard, IsABlackSquareWithWhiteCells) {
  const BoardCase c = GetParam();
  Session session(c.display);
  session.start_up();
  // Set directly, with no mark placed, so the cells must come out entirely white.
  session.s().game_state = c.mode;
  playing_board();
  const support::Image& screen = session.fake.last_screen();
  const ui::Layout& l = session.s().layout;
  // Local two-player games share the classic 3 × 3 layout; only the three-player mode uses the 4 ×
  // 4 one.
  const bool gs1 = c.mode == three_player_state;
  const PixelBox square = support::pixels_of(gs1 ? l.Space_BG_GS1 : l.Space_BG);
  const int side = gs1 ? 4 : 3;
  long cell_area = 0;
  std::vector<PixelBox> cells;
  // The layout counts cells from 1 but the vector from 0, so cells[0] is cell 1.
  for (int n = 1; n <= side * side; ++n) {
    cells.push_back(support::pixels_of(gs1 ? l.Space_GS1[n] : l.Space[n]));
    EXPECT_TRUE(support::all(screen, cells.back(), white)) << "cell " << n;
    cell_area += static_cast<long>(cells.back().width()) * cells.back().height();
  }
  // The cells are known to be white, so this count holds only if all the rest of the square is
  // black. For a square of 880 and nine cells of 280, that is 774400 - 705600 = 68800 pixels.
  EXPECT_EQ(support::count(screen, square, black), static_cast<long>(square.width()) * square.height() - cell_area);
  for (int n = 0; n < side * side; ++n) {
    // The first cell of a row has no neighbour on its left: on the classic board n = 3 is cell 4,
    // which starts the second row.
    if (n % side > 0) {
      EXPECT_NEAR(cells[n].left - cells[n - 1].right, 10, 1);
    }
    // cells[n - side] is the cell directly above, which the first row lacks.
    if (n >= side) {
      EXPECT_NEAR(cells[n].top - cells[n - side].bottom, 10, 1);
    }
  }
  EXPECT_NEAR(cells[0].left - square.left, 10, 1);
  EXPECT_NEAR(square.right - cells[side - 1].right, 10, 1);
  EXPECT_NEAR(square.bottom - cells.back().bottom, 10, 1);
  const long white_outside = support::count(screen, support::whole(screen), white) - cell_area;
  const long close_area = support::pixels_of(l.close).width() * support::pixels_of(l.close).height();
  // A lower bound, because the close button's box is left out as a whole although it may hold
  // white pixels too.
  EXPECT_GE(white_outside,
            static_cast<long>(screen.width) * screen.height - square.width() * square.height() - close_area);
}

INSTANTIATE_TEST_SUITE_P(Displays, DrawnBoard,
                         testing::Values(BoardCase{{1920, 1080}, classic_state},
                                         BoardCase{{1920, 1080}, three_player_state},
                                         BoardCase{{1366, 768}, local_pvp_state},
                                         BoardCase{{1366, 768}, three_player_state}),
                         [](const auto& info) { return info.param.name(); });

// A single mark on an otherwise empty board, and the pixel where its ink must begin.
struct MarkCase {
  int mode;
  int cell;
  int code;
  int x, y;  // where the top-left of its ink lands at 1920 × 1080
  std::string name() const {
    return support::mode_name(mode) + "_cell" + std::to_string(cell) + "_" + support::mark_name(code);
  }
  friend void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name(); }
};

class MarkPosition : public testing::TestWithParam<MarkCase> {};

// Writes the mark straight into the array of the mode's board and draws once, so the position
// depends on the layout alone and not on place_mark.
TEST_P(MarkPosition, FollowsTheCellTheModeAndTheMark) {
  const MarkCase c = GetParam();
  Session session({1920, 1080});
  session.start_up();
  State& s = session.s();
  s.game_state = c.mode;
  (c.mode == three_player_state ? s.space_GS1[c.cell] : s.space[c.cell]) = c.code;
  playing_board();
  const platform::Rect cell = c.mode == three_player_state ? s.layout.Space_GS1[c.cell] : s.layout.Space[c.cell];
  // Searching only inside the cell keeps the black gaps and the close button out of the box. The
  // result is empty if the mark was not drawn, hence the ASSERT before it is used.
  auto ink = support::ink_box(session.fake.last_screen(), support::pixels_of(cell), white);
  ASSERT_TRUE(ink);
  EXPECT_EQ(ink->left, c.x);
  EXPECT_EQ(ink->top, c.y);
}

INSTANTIATE_TEST_SUITE_P(At1920x1080, MarkPosition,
                         testing::Values(MarkCase{classic_state, 1, x_mark, 596, 176},  // 595.6, 175.6
                                         MarkCase{local_pvp_state, 1, o_mark, 596, 176},
                                         MarkCase{classic_state, 9, o_mark, 1176, 756},        // 1175.6, 755.6
                                         MarkCase{three_player_state, 1, x_mark, 559, 139},    // 559.35, 139.35
                                         MarkCase{three_player_state, 1, o_mark, 567, 147},    // 567.35, 147.35
                                         MarkCase{three_player_state, 1, a_mark, 559, 187},    // 559.35, 187.35
                                         MarkCase{three_player_state, 11, a_mark, 994, 622}),  // 994.35, 622.35
                         [](const auto& info) { return info.param.name(); });

// A redraw shows the board with the close button but without marks first,
// then with every mark; the end-of-game check presents once more.
TEST(Redraw, PresentsTheBareBoardThenTheMarks) {
  Session session;
  State& s = session.start_in(classic_state);
  s.space[1] = x_mark;
  s.space[5] = o_mark;
  // Starting the session may already have presented frames, so the new ones are counted from here.
  const std::size_t before = session.fake.frames().size();
  playing_board();
  const auto& frames = session.fake.frames();
  // An ASSERT, because the checks below index these three frames.
  ASSERT_EQ(frames.size(), before + 3);
  // The same cells must be white in the first new frame and hold ink in the second.
  for (int n : {1, 5}) {
    const PixelBox cell = support::pixels_of(s.layout.Space[n]);
    EXPECT_TRUE(support::all(*frames[before].image, cell, white));
    EXPECT_FALSE(support::all(*frames[before + 1].image, cell, white));
  }
  EXPECT_TRUE(support::ink_box(*frames[before].image, support::pixels_of(s.layout.close), white));
  // One X and one O do not finish a game, so the last present must show the marked board
  // unchanged.
  EXPECT_EQ(frames[before + 2].image, frames[before + 1].image);
}

}  // namespace
