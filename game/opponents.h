// SPDX-License-Identifier: GPL-3.0-or-later
// The computer players: each waits half a second and takes a free cell at
// random, with no strategy at all.
#pragma once

// Classic: "o" on the classic board, if a reply is still due.
void Opponent_move();
// 3-Player: "o", then half a second later "a" if the game goes on.
void opponent_O_moves();
void opponent_A_moves();
