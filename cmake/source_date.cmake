# SPDX-License-Identifier: GPL-3.0-or-later
# The one time every built file is dated with (SOURCE_DATE_EPOCH, seconds
# since 1970), so that two builds of one commit give the same bytes however
# far apart they run. In order:
#   1. SOURCE_DATE_EPOCH from the environment, as a packager sets it;
#   2. the last commit's time, in a clone;
#   3. packaging/source_date_epoch: in the repository it holds a placeholder
#      that `git archive`, which makes the source archive, replaces by the
#      commit's time (.gitattributes);
#   4. the date of the changelog's newest entry, for any other copy (what
#      dpkg-buildpackage sets SOURCE_DATE_EPOCH to as well).
# Included, it defines oxtavel_source_date_epoch(); run as a script,
#   cmake -DSOURCE_DIR=<the source tree> -P cmake/source_date.cmake
# prints the time, for the scripts that build outside CMake.

function(oxtavel_source_date_epoch out source_dir)
  if("$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    set(${out} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()

  # Only a clone of this very tree: a source archive unpacked inside some
  # other repository must not take that repository's time. Reading the time
  # runs nothing of the clone's, so its owner may be another user's (root
  # building a user's clone).
  find_program(OXTAVEL_GIT git)
  if(OXTAVEL_GIT AND EXISTS "${source_dir}/.git")
    execute_process(COMMAND "${OXTAVEL_GIT}" -c "safe.directory=${source_dir}" -C "${source_dir}" log -1 --format=%ct
                    OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND time MATCHES "^[0-9]+$")
      set(${out} "${time}" PARENT_SCOPE)
      return()
    endif()
  endif()

  if(EXISTS "${source_dir}/packaging/source_date_epoch")
    file(STRINGS "${source_dir}/packaging/source_date_epoch" lines REGEX "^[0-9]+$")
    if(lines)
      list(GET lines 0 time)
      set(${out} "${time}" PARENT_SCOPE)
      return()
    endif()
  endif()

  # " -- Name <address>  Fri, 18 Dec 2026 12:00:00 +0000", Debian's format.
  file(STRINGS "${source_dir}/debian/changelog" signature REGEX "^ -- .*>  ")
  list(GET signature 0 signature)
  string(REGEX REPLACE "^ -- .*>  " "" date "${signature}")
  execute_process(COMMAND date -u -d "${date}" +%s OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT time MATCHES "^[0-9]+$")
    message(FATAL_ERROR "oxtavel: no time to date the build with: set SOURCE_DATE_EPOCH")
  endif()
  set(${out} "${time}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT SOURCE_DIR)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<source tree> -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  oxtavel_source_date_epoch(time "${SOURCE_DIR}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${time}")
endif()
