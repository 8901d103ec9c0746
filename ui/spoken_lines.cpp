// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/spoken_lines.h"

#include "game/state.h"
#include "platform/platform.h"
#include "platform/utf8.h"

namespace {

void speak(const std::string& line) { platform::current().speak(line); }

}  // namespace

void speak_menu() { speak("Menu: press 1 for 3-Player, 2 for Classic or 3 for Local PvP, or click a mode."); }

namespace {

void speak_mode() {
  switch (state().game_state) {
    case three_player_state: speak("3-Player: you are x, against o and a"); break;
    case classic_state: speak("Classic: you are x"); break;
    case local_pvp_state: speak("Local PvP: player 1 is x, player 2 is o"); break;
    default: break;
  }
}

void speak_mark(int code, int cell) {
  // Whatever is neither x_mark nor o_mark is spoken as "a", so the caller must rule out empty_cell
  // first.
  const char* mark = code == x_mark ? "x" : code == o_mark ? "o" : "a";
  speak(std::string(mark) + " in cell " + std::to_string(cell));
}

}  // namespace

void speak_board_news() {
  State::BoardNews& news = state().board_news;
  if (news.fresh) speak_mode();
  if (news.mark != empty_cell) speak_mark(news.mark, news.cell);
  // news is a reference into the shared state, so this clears the state itself; without it every
  // later repaint would speak the same lines again.
  news = {};
}

void speak_message(std::u32string_view text) { speak(message_words(text)); }

std::string message_words(std::u32string_view text) {
  constexpr std::u32string_view around = U"■ ";
  // The set is matched character by character, so inner spaces survive: "■ ■ ■ YOU WIN ■ ■ ■"
  // gives first 6, last 12 and the 7 characters "YOU WIN".
  const std::size_t first = text.find_first_not_of(around);
  if (first == std::u32string_view::npos) return "";
  const std::size_t last = text.find_last_not_of(around);
  return platform::utf8(text.substr(first, last - first + 1));
}
