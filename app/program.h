// SPDX-License-Identifier: GPL-3.0-or-later
// The program: start-up, the main loop, and the one way out.
#pragma once

// Takes the whole screen, loads the font, lays out, sets up the boards and
// draws the menu.
void start_up();

// Never returns: the process ends inside exit_sequence().
[[noreturn]] void main_loop();

// Every orderly end of the program: the display goes, status 0.
[[noreturn]] void exit_sequence();

// Entry point over whatever platform is bound.
[[noreturn]] void run_program();
