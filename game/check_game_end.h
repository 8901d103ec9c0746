// SPDX-License-Identifier: GPL-3.0-or-later
// After every redraw: has the game of the current mode ended?
#pragma once

// Draws the close button, then looks for a line of each mark and for a full
// board on the current mode's board, and runs the matching end screen.
void Check_Game_End();
