// SPDX-License-Identifier: GPL-3.0-or-later
// What the screen shows, in words, for assistive technology: each routine
// hands one line to the platform's speak(), which shows nothing.
#pragma once

#include <string>
#include <string_view>

// The menu's choices and how to pick one.
void speak_menu();
// The mode being played (game_state) and who plays which mark.
void speak_mode();
// A mark (cell code) just placed in a cell, numbered from 1 as on its board.
void speak_mark(int code, int cell);
// An end message's words, without the squares around them.
void speak_message(std::u32string_view text);

// The words of an end message, as UTF-8, without the squares and the
// spaces around them.
std::string message_words(std::u32string_view text);
