// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/invariants.h"

#include <algorithm>
#include <sstream>

#include "game/state.h"

namespace support {
namespace {

// Holds the game's state against its rules while a run goes on and writes down what breaks them.
// The hooks set on the fake platform drive it: a present takes a snapshot, tests it alone and then
// against the one before; a stop between events does the same and adds rules that hold only when
// no move is half done; a random choice tests the state but stores no snapshot. A broken rule
// becomes a line of text and does not stop the run, so one bad step can give several lines.
constexpr std::size_t max_kept = 20;

// The span shifts numbering by one: cell n of the board is at index n - 1. It only points into the
// array, so the snapshot or state must outlive it.
template <std::size_t N>
std::span<const int> cells_of(const std::array<int, N>& board) {
  return {board.data() + 1, N - 1};  // [0] is unused
}

int count(std::span<const int> cells, int code) {
  return static_cast<int>(std::count(cells.begin(), cells.end(), code));
}

bool all_empty(std::span<const int> cells) { return count(cells, empty_cell) == static_cast<int>(cells.size()); }

// Worked out here on its own, not with the game's code: three equal marks
// next to each other in a row, a column or a diagonal, or no free cell.
bool finished(std::span<const int> cells, int side) {
  // A full board counts as finished even without a line, which covers a draw.
  if (count(cells, empty_cell) == 0) return true;
  // Right, down and the two downward diagonals are enough, as a line running the other way is
  // found from its other end.
  static constexpr int steps[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
  auto at = [&](int r, int c) { return cells[static_cast<std::size_t>(r * side + c)]; };
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      const int mark = at(r, c);
      if (mark == empty_cell) continue;
      for (const auto& step : steps) {
        const int r2 = r + 2 * step[0], c2 = c + 2 * step[1];
        // Only the far end is tested against the edge, since the middle cell lies between two
        // cells on the board. On side 4, a line in columns 1 to 3 is found from c = 1, where c2 =
        // 3; from c = 2, c2 = 4 is skipped.
        if (r2 < 0 || r2 >= side || c2 < 0 || c2 >= side) continue;
        if (at(r + step[0], c + step[1]) == mark && at(r2, c2) == mark) return true;
      }
    }
  return false;
}

std::string list_text(const std::vector<int>& list) {
  std::string out;
  for (int n : list) {
    if (!out.empty()) out += ',';
    out += std::to_string(n);
  }
  return "[" + out + "]";
}

std::string board_text(std::span<const int> cells) {
  std::string out;
  // One character a cell, so the position in the text gives the cell: codes 0, 1, 2 read "012".
  for (int c : cells) out += static_cast<char>('0' + c);
  return out;
}

}  // namespace

// The hooks keep a pointer to this object, so it must stay alive and in place while the fake can
// call them.
void Invariants::attach(FakePlatform& fake, std::function<void()> also_between) {
  fake_ = &fake;
  fake.on_present = [this] { at_present(); };
  fake.on_choose = [this](std::span<const int> list) { at_choice(list); };
  fake.between_events = [this, also = std::move(also_between)] {
    // The state is checked before the driver's own callback runs, so the check sees what the last
    // event left behind.
    at_rest();
    if (also) also();
  };
}

Invariants::Snapshot Invariants::take() {
  const State& s = state();
  return {s.game_state, s.player_turn, s.opponent_turn, s.space, s.space_GS1};
}

void Invariants::fail(const std::string& rule) {
  // Beyond the limit rules are only counted, which keeps the report short and leaves the earliest
  // breaks, the ones nearest the cause, in full.
  if (broken_.size() >= max_kept) {
    ++dropped_;
    return;
  }
  const State& s = state();
  std::ostringstream line;
  line << rule << " [game_state " << s.game_state << ", player_turn " << s.player_turn << ", opponent_turn "
       << s.opponent_turn << ", classic " << board_text(cells_of(s.space)) << " " << list_text(s.Available_list)
       << ", GS1 " << board_text(cells_of(s.space_GS1)) << " " << list_text(s.Available_list_GS1);
  if (fake_) line << ", at " << fake_->now() << " ms";
  if (where) line << ", " << where();
  line << "]";
  broken_.push_back(line.str());
}

// The boards come from the snapshot but the free lists from the live state, so the snapshot must
// have been taken just before the call.
void Invariants::check_always(const Snapshot& now) {
  const State& s = state();
  if (now.game_state < 0 || now.game_state > 3) fail("game_state is not one of 0 to 3");
  if (now.player_turn != 1 && now.player_turn != 2) fail("player_turn is not 1 or 2");

  auto check_board = [&](const char* name, std::span<const int> cells, const std::vector<int>& list, int top_code) {
    const int n = static_cast<int>(cells.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i] < 1 || list[i] > n) fail(std::string(name) + ": the free list names a cell that does not exist");
      // Strictly greater than the one before means both sorted and without repeats: 2, 5, 5 fails
      // at the second 5.
      if (i > 0 && list[i] <= list[i - 1]) fail(std::string(name) + ": the free list is not ascending without repeats");
    }
    for (int cell = 1; cell <= n; ++cell) {
      const int code = cells[static_cast<std::size_t>(cell - 1)];
      if (code < 0 || code > top_code) fail(std::string(name) + ": a cell holds a code no mark has");
      const bool listed = std::find(list.begin(), list.end(), cell) != list.end();
      // Checks both ways at once: a free cell missing from the list and a marked cell still on it
      // both fail.
      if (listed != (code == empty_cell))
        fail(std::string(name) + ": cell " + std::to_string(cell) + " and its free list disagree");
    }
  };
  // The highest code differs by board, so an a_mark on the classic board is reported.
  check_board("classic", cells_of(now.space), s.Available_list, o_mark);
  check_board("three-player", cells_of(now.space_GS1), s.Available_list_GS1, a_mark);
}

void Invariants::check_change(const Snapshot& before, const Snapshot& now) {
  const auto old_classic = cells_of(before.space), new_classic = cells_of(now.space);
  const auto old_gs1 = cells_of(before.space_GS1), new_gs1 = cells_of(now.space_GS1);

  // Cells go from 0 to a mark, or all back to 0 together.
  int new_marks_classic = 0, new_marks_gs1 = 0, new_mark = empty_cell;
  bool reset_classic = false, reset_gs1 = false;
  // Sorts the differences of one board into new marks and marks that went away. new_mark is shared
  // by both boards and holds the last one found, which is enough because a valid placement has
  // just one.
  auto compare = [&](const char* name, std::span<const int> was, std::span<const int> is, int& new_marks, bool& reset) {
    for (std::size_t i = 0; i < was.size(); ++i) {
      if (was[i] == is[i]) continue;
      if (was[i] != empty_cell && is[i] != empty_cell)
        fail(std::string(name) + ": cell " + std::to_string(i + 1) + " changed from one mark to another");
      if (was[i] == empty_cell) {
        ++new_marks;
        new_mark = is[i];
      } else {
        reset = true;
      }
    }
    // Going from 1,2,0 to 0,2,0 fails here, as one mark went away while another stayed.
    if (reset && !all_empty(is)) fail(std::string(name) + ": a mark went away but the board was not emptied");
  };
  compare("classic", old_classic, new_classic, new_marks_classic, reset_classic);
  compare("three-player", old_gs1, new_gs1, new_marks_gs1, reset_gs1);

  const int mode = before.game_state;
  // Judged on the earlier snapshot, and before the other cases, because a restart empties the
  // board and would otherwise be taken for a forbidden reset.
  const bool was_finished = (mode == three_player_state && finished(old_gs1, 4)) ||
                            ((mode == classic_state || mode == local_pvp_state) && finished(old_classic, 3));
  if (was_finished) {
    // A finished game is followed by nothing but its restart.
    ++seen_.finished_games[mode];
    if (now.game_state != mode) fail("a finished game changed game_state");
    if (!all_empty(new_classic) || !all_empty(new_gs1)) fail("a finished game was not followed by empty boards");
    if (now.player_turn != 1) fail("player_turn is not 1 after a restart");
    if (now.opponent_turn) fail("opponent_turn is set after a restart");
    return;
  }
  if (before.game_state != now.game_state) {
    if (before.game_state == menu_state && now.game_state != menu_state) {
      ++seen_.modes_entered;
      // The expected snapshot is the old one with only game_state replaced, so comparing whole
      // snapshots catches a change in any other field.
      Snapshot expected = before;
      expected.game_state = now.game_state;
      if (!(expected == now)) fail("entering a mode changed more than game_state");
    } else if (before.game_state != menu_state && now.game_state == menu_state) {
      ++seen_.games_left[mode];
      const auto left = mode == three_player_state ? new_gs1 : new_classic;
      if (!all_empty(left)) fail("leaving a game did not empty its board");
      // The board not in play must be exactly as it was, whichever of the two was left.
      if (mode == three_player_state ? !(before.space == now.space) : !(before.space_GS1 == now.space_GS1))
        fail("leaving a game touched the other board");
      if (now.opponent_turn) fail("opponent_turn is set after leaving a game");
      // player_turn survives leaving a game, unlike a restart, which sets it to 1. The next Local
      // PvP game can therefore begin with player 2.
      if (now.player_turn != before.player_turn) fail("leaving a game changed player_turn");
    } else {
      fail("game_state went from one game straight to another");
    }
    return;
  }
  if (reset_classic || reset_gs1) {
    fail("a board was emptied without a finished game or leaving it");
    return;
  }

  // Anything else is one placement on the board in play.
  ++seen_.placements[mode];
  const bool on_gs1 = mode == three_player_state;
  if (mode == menu_state) fail("a mark was placed, or a turn changed, in the menu");
  // A total of one rules out double placements and turn changes without a mark; the second test
  // rules out a mark on the wrong board.
  if (new_marks_classic + new_marks_gs1 != 1 || (on_gs1 ? new_marks_classic : new_marks_gs1) != 0) {
    fail("a change of the state that is not one mark on the board in play");
    return;
  }
  if (mode == local_pvp_state) {
    // Mark codes and player numbers are compared directly, so this relies on player 1 placing code
    // 1 and player 2 code 2.
    if (new_mark != before.player_turn) fail("Local PvP: the mark is not that of the player whose turn it was");
    if (now.player_turn == before.player_turn) fail("Local PvP: the turn did not pass to the other player");
    if (now.opponent_turn != before.opponent_turn) fail("Local PvP: opponent_turn changed");
    return;
  }
  if (now.player_turn != before.player_turn) fail("player_turn changed outside Local PvP");
  // Outside Local PvP the x mark is the human's and others belong to computer opponents. Classic
  // has a single reply, which clears opponent_turn; in 3-Player it stays set after both opponents'
  // marks.
  if (new_mark == x_mark) {
    if (!now.opponent_turn) fail("the human's mark did not set opponent_turn");
  } else {
    if (!before.opponent_turn) fail("a computer opponent moved when no reply was due");
    if (mode == classic_state && now.opponent_turn) fail("the Classic opponent's move left opponent_turn set");
    if (mode == three_player_state && !now.opponent_turn) fail("a 3-Player opponent's move cleared opponent_turn");
  }
}

void Invariants::at_present() {
  const Snapshot now = take();
  check_always(now);
  // The first snapshot has nothing to be compared with, and a present that changed nothing is
  // skipped so that it is not taken for a placement.
  if (last_ && !(*last_ == now)) check_change(*last_, now);
  // Stored even after a broken rule, so the next change is judged from the state as it now is.
  last_ = now;
}

void Invariants::at_rest() {
  // Brings last_ up to date, so it surely holds a value when it is read next.
  at_present();
  const Snapshot& now = *last_;
  const auto classic = cells_of(now.space), gs1 = cells_of(now.space_GS1);
  switch (now.game_state) {
    case menu_state:
      if (!all_empty(classic) || !all_empty(gs1)) fail("between events in the menu a board is not empty");
      break;
    case three_player_state:
      if (!all_empty(classic)) fail("between events in 3-Player the classic board is not empty");
      if (finished(gs1, 4)) fail("between events a finished 3-Player game is still on the board");
      // The human and both opponents have moved by the time the game waits again, so a round ends
      // with equal counts, such as 2, 2 and 2.
      if (count(gs1, x_mark) != count(gs1, o_mark) || count(gs1, o_mark) != count(gs1, a_mark))
        fail("between events in 3-Player the human, \"o\" and \"a\" have not moved as often");
      break;
    case classic_state:
    case local_pvp_state:
      if (!all_empty(gs1)) fail("between events in a classic-board mode the three-player board is not empty");
      if (finished(classic, 3)) fail("between events a finished game is still on the classic board");
      break;
  }
  if (now.game_state == classic_state && count(classic, x_mark) != count(classic, o_mark))
    fail("between events in Classic the opponent has not replied to every mark");
  if (now.game_state == local_pvp_state) {
    const int xs = count(classic, x_mark), os = count(classic, o_mark);
    // Either player may be one ahead, since either may have begun. With 3 x and 2 o the turn must
    // be player 2's; equal counts say nothing about it.
    if (xs - os > 1 || os - xs > 1) fail("Local PvP: one player has two marks more than the other");
    if ((xs > os && now.player_turn != 2) || (os > xs && now.player_turn != 1))
      fail("Local PvP: player_turn names the player who has more marks");
  }
  // A reply is due only in 3-Player once the human has moved on this board.
  const bool due = now.game_state == three_player_state && !all_empty(gs1);
  if (now.opponent_turn != due)
    fail(due ? "opponent_turn is clear in a 3-Player game under way"
             : "opponent_turn is set between events outside a 3-Player game under way");
}

void Invariants::at_choice(std::span<const int> list) {
  // Needs its own test: on a full board the free list is empty too, and an empty offer would match
  // it below.
  if (list.empty()) fail("a random choice from an empty list");
  const State& s = state();
  const std::vector<int> offered(list.begin(), list.end());
  // The offer must equal a whole free list, in the same order; a part of one fails.
  if (offered != s.Available_list && offered != s.Available_list_GS1) fail("a random choice from no free list");
  // last_ is left alone, so a change made since the last present is still compared at the next
  // one.
  check_always(take());
}

void Invariants::at_exit(int status) {
  ++seen_.exits;
  if (status != 0) fail("the program ended with status " + std::to_string(status));
  if (!state().game_over) fail("the program ended without setting game_over");
  if (fake_ && !fake_->display_shut_down) fail("the program ended without shutting the display down");
}

std::string Invariants::report() const {
  std::string out;
  for (const std::string& line : broken_) out += line + "\n";
  if (dropped_) out += "... and " + std::to_string(dropped_) + " more\n";
  return out;
}

}  // namespace support
