# SPDX-License-Identifier: GPL-3.0-or-later
# The same sources give the same bytes, whichever folder they were built in
# and whenever: no absolute path of the build in what it makes (debug
# information, __FILE__, and so the GNU build id), and one time for every
# packaged file: oxtavel_source_date_epoch() (cmake/source_date.cmake), which
# cpack asks as it starts (cmake/debian_package.cmake).

include(CheckCXXCompilerFlag)
include(${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)

# Paths under the source tree become relative to it ("./game/board.cpp");
# a build folder inside it is covered too. One outside it is named "build".
check_cxx_compiler_flag("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." OXTAVEL_HAS_FILE_PREFIX_MAP)
if(OXTAVEL_HAS_FILE_PREFIX_MAP)
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" NORMALIZE oxtavel_build_inside)
  if(NOT oxtavel_build_inside)
    add_compile_options("-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
  endif()
endif()
