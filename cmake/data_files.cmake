# SPDX-License-Identifier: GPL-3.0-or-later
# The data files the game reads from its working directory, shipped in
# assets/, each with the name the code knows it by, in the order start-up
# first reads them. This is the one list of them: ui/data_files.h is made
# from it, the install, the web preload, the Windows zip and the tests take
# OXTAVEL_DATA_FILES, and the scripts read data_files.txt in the build
# folder. A stray file in assets/ is in none of them.
set(oxtavel_data_files
  # name in the code      file
  font_file               Oxtavel.Font.otf
  close_button_file       Close_button.png
  play_classic_file       Play.Classic.png
  play_three_player_file  Play.3_Player.png
  play_local_pvp_file     Play.Local_PVP.png)

set(OXTAVEL_DATA_FILES)
set(oxtavel_data_names)
set(oxtavel_data_declarations)
list(LENGTH oxtavel_data_files oxtavel_data_length)
math(EXPR oxtavel_data_odd "${oxtavel_data_length} % 2")
if(oxtavel_data_length EQUAL 0 OR oxtavel_data_odd)
  message(FATAL_ERROR "cmake/data_files.cmake: each data file needs its name in the code and its file name")
endif()
math(EXPR oxtavel_data_last "${oxtavel_data_length} - 1")
foreach(i RANGE 0 ${oxtavel_data_last} 2)
  math(EXPR j "${i} + 1")
  list(GET oxtavel_data_files ${i} name)
  list(GET oxtavel_data_files ${j} file)
  if(NOT EXISTS "${PROJECT_SOURCE_DIR}/assets/${file}")
    message(FATAL_ERROR "assets/${file}, a data file named in cmake/data_files.cmake, is missing")
  endif()
  list(APPEND OXTAVEL_DATA_FILES "${file}")
  list(APPEND oxtavel_data_names "${name}")
  string(APPEND oxtavel_data_declarations "inline constexpr char ${name}[] = \"${file}\";\n")
endforeach()
list(LENGTH OXTAVEL_DATA_FILES oxtavel_data_count)
list(JOIN oxtavel_data_names ", " oxtavel_data_names)

# Rewritten only when it changes, so that a configure rebuilds nothing.
set(OXTAVEL_GENERATED_DIR "${PROJECT_BINARY_DIR}/generated")
file(CONFIGURE OUTPUT "${OXTAVEL_GENERATED_DIR}/ui/data_files.h" @ONLY CONTENT [=[
// SPDX-License-Identifier: GPL-3.0-or-later
// Made by cmake/data_files.cmake from its list, the one place the data
// files are named: change them there.
#pragma once

#include <array>

@oxtavel_data_declarations@
// In the order start-up first reads them.
inline constexpr std::array<const char*, @oxtavel_data_count@> data_files = {@oxtavel_data_names@};
]=])
list(JOIN OXTAVEL_DATA_FILES "\n" oxtavel_data_lines)
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/data_files.txt" CONTENT "${oxtavel_data_lines}\n")
