// SPDX-License-Identifier: GPL-3.0-or-later
// The window's caption, the texts the game shows (as Unicode code points)
// and its two colours.
#pragma once

#include <string_view>

#include "platform/canvas.h"

inline constexpr std::string_view caption_text = "Oxtavel.V-7";

inline constexpr std::u32string_view x_text = U"x";
inline constexpr std::u32string_view o_text = U"o";
inline constexpr std::u32string_view a_text = U"a";

inline constexpr std::u32string_view opponent_wins_text = U"■ ■ ■ OPPONENT WINS ■ ■ ■";
inline constexpr std::u32string_view opponent_O_wins_text = U"■ ■ ■ OPPONENT 'o' WINS ■ ■ ■";
inline constexpr std::u32string_view opponent_A_wins_text = U"■ ■ ■ OPPONENT 'a' WINS ■ ■ ■";
inline constexpr std::u32string_view player_2_wins_text = U"■ ■ ■ PLAYER 2 WINS ■ ■ ■";
inline constexpr std::u32string_view player_1_wins_text = U"■ ■ ■ PLAYER 1 WINS ■ ■ ■";
inline constexpr std::u32string_view you_win_text = U"■ ■ ■ YOU WIN ■ ■ ■";
inline constexpr std::u32string_view stalemate_text = U"■ ■ ■ STALEMATE ■ ■ ■";

// Every text the game draws, marks first: the font must have a glyph for
// each of their characters.
inline constexpr std::u32string_view drawn_texts[] = {x_text,
                                                      o_text,
                                                      a_text,
                                                      opponent_wins_text,
                                                      opponent_O_wins_text,
                                                      opponent_A_wins_text,
                                                      player_2_wins_text,
                                                      player_1_wins_text,
                                                      you_win_text,
                                                      stalemate_text};

inline constexpr platform::Colour white{255, 255, 255};
inline constexpr platform::Colour black{0, 0, 0};
