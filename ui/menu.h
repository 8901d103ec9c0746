// SPDX-License-Identifier: GPL-3.0-or-later
// The menu screen and the close button.
#pragma once

// Draws the close image at the top right over whatever the screen holds and
// presents the whole screen. Runs on every pass of the main loop.
void Close_Button();

// The white menu with its three mode buttons and the close button.
void Main_menu();
