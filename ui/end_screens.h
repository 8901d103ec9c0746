// SPDX-License-Identifier: GPL-3.0-or-later
// How a game ended: the finished board for a second, a one-line message
// alone on white for a second and a half, then the same mode afresh.
#pragma once

void Player_Won();
void stalemate();
void opponent_O_wins();
void opponent_A_wins();
void Opponent_wins();
