// SPDX-License-Identifier: GPL-3.0-or-later
// The five data files, read by these names from the working directory.
#pragma once

#include <array>

inline constexpr char font_file[] = "Oxtavel.Font.otf";
inline constexpr char close_button_file[] = "Close_button.png";
inline constexpr char play_classic_file[] = "Play.Classic.png";
inline constexpr char play_three_player_file[] = "Play.3_Player.png";
inline constexpr char play_local_pvp_file[] = "Play.Local_PVP.png";

// In the order start-up first reads them.
inline constexpr std::array<const char*, 5> data_files = {font_file, close_button_file, play_classic_file,
                                                          play_three_player_file, play_local_pvp_file};
