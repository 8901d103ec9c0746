// SPDX-License-Identifier: GPL-3.0-or-later
// The two boards and the one way a mark reaches them.
#pragma once

#include <cstdint>

enum class Board : std::uint8_t { classic, three_player };

// Each board is a square of cells, numbered from 1 row by row from the top
// left: 3 × 3 in Classic and Local PvP, 4 × 4 in 3-Player.
inline constexpr int classic_side = 3;
inline constexpr int three_player_side = 4;
inline constexpr int classic_cells = classic_side * classic_side;
inline constexpr int three_player_cells = three_player_side * three_player_side;

// What the placing routine does to the turn variables before the redraw.
enum class TurnUpdate : std::uint8_t { set_opponent_turn, clear_opponent_turn, hand_over_player_turn, none };

// Every cell 0 and the free list full, in ascending order.
void empty_board(Board board);

// A cell is free exactly when its number is in its board's free list.
bool is_free(Board board, int cell);

// Places a mark in a free cell: the cell leaves the free list, takes the
// code, the turn variables are updated, and the board is redrawn (and so
// checked for the end of the game, which may restart it before this returns).
// A cell that is not free is left alone and nothing else happens: false.
bool place_mark(Board board, int cell, int code, TurnUpdate update);

// Starts the current mode again on empty boards; called by the end screens.
void restart_game();
