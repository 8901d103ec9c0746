# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack over each package's staged files, before it packs them.
#  - The Debian package: the programs lose the compilers' .comment notes,
#    as Debian's own packages do (dh_strip); cpack then parts the debug
#    information from them into the -dbgsym package.
#  - The source archive: the time the sources are dated with, where no
#    clone will tell it (cmake/source_date.cmake).

file(GLOB_RECURSE oxtavel_staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
if(CPACK_GENERATOR STREQUAL "DEB")
  foreach(file IN LISTS oxtavel_staged)
    if(IS_SYMLINK "${file}")
      continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      execute_process(COMMAND "${CPACK_OXTAVEL_OBJCOPY}" --remove-section=.comment "${file}" COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endforeach()
elseif(EXISTS "${CPACK_TEMPORARY_DIRECTORY}/packaging/source_date_epoch")
  set(file "${CPACK_TEMPORARY_DIRECTORY}/packaging/source_date_epoch")
  file(STRINGS "${file}" comments REGEX "^#")
  list(JOIN comments "\n" comments)
  file(WRITE "${file}" "${comments}\n$ENV{SOURCE_DATE_EPOCH}\n")
endif()
