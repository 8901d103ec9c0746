// SPDX-License-Identifier: GPL-3.0-or-later
// The playing screen of the current mode, drawn from scratch.
#pragma once

#include <string_view>

// Repaints the board and its marks, presents, and checks for the end of the
// game. Called on entering a mode and after every change of a board.
void playing_board();

// Close button, every mark, a present, then the end-of-game check.
void Handle_text();

// Draws one mark for the cell rectangle given; where depends on the mode
// and the mark.
void Draw_text(double space_x, double space_y, double space_width, double space_height, std::u32string_view text);
