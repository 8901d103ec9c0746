// SPDX-License-Identifier: GPL-3.0-or-later
// What the screen shows, in words, for assistive technology: each routine
// hands lines to the platform's speak(), which shows nothing. The routines
// that show a screen say them, just before they draw it.
#pragma once

#include <string>
#include <string_view>

// The menu's choices and how to pick one.
void speak_menu();
// What is new on the board about to be shown (state().board_news), which
// is then forgotten: on a board afresh, the mode being played and who plays
// which mark; then a mark just placed, with its cell's number from 1 as on
// its board.
void speak_board_news();
// An end message's words, without the squares around them.
void speak_message(std::u32string_view text);

// The words of an end message, as UTF-8, without the squares and the
// spaces around them.
std::string message_words(std::u32string_view text);
