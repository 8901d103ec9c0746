# SPDX-License-Identifier: GPL-3.0-or-later
# The same sources give the same bytes, whichever folder they were built in
# and whenever: no absolute path of the build in what it makes (debug
# information, __FILE__, and so the GNU build id). The time packaged files
# carry is SOURCE_DATE_EPOCH's: dpkg-buildpackage sets it for the Debian
# package, cmake/source_date.cmake finds it for the Windows zip.

include(CheckCXXCompilerFlag)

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
