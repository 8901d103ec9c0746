// SPDX-License-Identifier: GPL-3.0-or-later
// The computer players: half a second, then a free cell at random.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "game/board.h"
#include "game/opponents.h"
#include "platform/random_choice.h"
#include "tests/support/session.h"

namespace {

using support::Session;

TEST(ClassicOpponent, RepliesHalfASecondLaterInTheChosenCell) {
  Session session;
  State& s = session.start_in(classic_state);
  place_mark(Board::classic, 5, x_mark, TurnUpdate::set_opponent_turn);
  session.fake.choose_next({7});
  const auto presents = session.fake.presents();
  Opponent_move();
  EXPECT_EQ(session.fake.now(), 500);
  EXPECT_EQ(s.space[7], o_mark);
  EXPECT_FALSE(s.opponent_turn);
  EXPECT_EQ(s.Available_list, (std::vector<int>{1, 2, 3, 4, 6, 8, 9}));
  EXPECT_EQ(session.fake.presents(), presents + 3) << "one redraw";
}

// The choice is made even when no reply is due; nothing is placed or drawn.
TEST(ClassicOpponent, StaysStillWhenNoReplyIsDue) {
  Session session;
  session.start_in(classic_state);
  const auto presents = session.fake.presents();
  Opponent_move();
  EXPECT_EQ(session.fake.now(), 500);
  EXPECT_EQ(session.fake.choices(), 1);
  EXPECT_EQ(session.s().Available_list.size(), 9u);
  EXPECT_EQ(session.fake.presents(), presents);
}

TEST(ThreePlayerOpponents, OThenAHalfASecondApart) {
  Session session;
  State& s = session.start_in(three_player_state);
  place_mark(Board::three_player, 1, x_mark, TurnUpdate::set_opponent_turn);
  session.fake.choose_next({11, 16});
  opponent_O_moves();
  EXPECT_EQ(s.space_GS1[11], o_mark);
  EXPECT_EQ(s.space_GS1[16], a_mark);
  EXPECT_EQ(session.fake.pauses(), (std::vector<int>{500, 500}));
  EXPECT_TRUE(s.opponent_turn) << "only a restart or leaving clears it";
  EXPECT_EQ(s.Available_list_GS1.size(), 13u);
}

// A reply that ends the game runs the end screen and the restart inside the
// opponents' call, and the new game begins with the human's move. When "o"
// ends it, the second pause still comes and "a" does not move at all.
TEST(ThreePlayerOpponents, AWinningReplyRestartsTheGameInsideTheCall) {
  struct Case {
    const char* name;
    int code;                  // the mark two cells already hold
    std::array<int, 2> cells;  // and where
    std::vector<int> choices;  // the replies' cells, the last one completing the line
    std::vector<int> pauses;
  };
  const Case cases[] = {
      {"o", o_mark, {5, 6}, {7}, {500, 1000, 1500, 500}},
      {"a", a_mark, {7, 10}, {2, 13}, {500, 500, 1000, 1500}},
  };
  for (const Case& c : cases) {
    Session session;
    State& s = session.start_in(three_player_state);
    for (int cell : c.cells) place_mark(Board::three_player, cell, c.code, TurnUpdate::none);
    place_mark(Board::three_player, 1, x_mark, TurnUpdate::set_opponent_turn);
    for (int cell : c.choices) session.fake.choose_next({cell});
    opponent_O_moves();
    EXPECT_EQ(session.fake.pauses(), c.pauses) << c.name;
    EXPECT_EQ(session.fake.choices(), static_cast<std::int64_t>(c.choices.size())) << c.name;
    EXPECT_EQ(s.Available_list_GS1.size(), 16u) << c.name;
    EXPECT_FALSE(s.opponent_turn) << c.name;
  }
}

// Over many choices each free cell comes up about equally often, for every
// list length that occurs: a chi-square test at a strict significance level.
// The free cells are those a game leaves, in no order and not from 1: a
// choice must be one of them, never its place in the list.
TEST(RandomChoice, IsUniformOverTheFreeCells) {
  std::mt19937 engine(2024);
  // 99.9th percentile of chi-square with k - 1 degrees of freedom, for
  // every length a free list can have, k = 1..16.
  constexpr double limit[] = {0,     0,     10.83, 13.82, 16.27, 18.47, 20.52, 22.46, 24.32,
                              26.12, 27.88, 29.59, 31.26, 32.91, 34.53, 36.12, 37.70};
  static_assert(std::size(limit) == three_player_cells + 1);
  const std::vector<int> cells = {9, 2, 14, 5, 16, 7, 11, 1, 13, 4, 15, 8, 3, 12, 6, 10};
  for (int length = 1; length <= three_player_cells; ++length) {
    const std::vector<int> list(cells.begin(), cells.begin() + length);
    std::map<int, int> seen;
    const int draws = 2000 * length;
    for (int i = 0; i < draws; ++i) ++seen[platform::uniform_choice(list, engine)];
    std::vector<int> chosen;
    for (auto [cell, times] : seen) chosen.push_back(cell);
    std::vector<int> free_cells = list;
    std::sort(free_cells.begin(), free_cells.end());
    ASSERT_EQ(chosen, free_cells) << "list of " << length;
    if (length == 1) continue;
    double chi = 0;
    const double expected = static_cast<double>(draws) / length;
    for (auto [cell, times] : seen) chi += std::pow(times - expected, 2) / expected;
    EXPECT_LT(chi, limit[length]) << "list of " << length;
  }
}

}  // namespace
