// SPDX-License-Identifier: GPL-3.0-or-later
// Turning clicks and key presses into menu choices, moves and ways out.
#pragma once

// A mouse button went down: acts on the pointer's position now.
void handle_mouse_button_down();

// A key went down: acts on the keys held now, whichever key it was.
void handle_key_down();
