# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the browser build's link (the command after "--") with the list of
# functions ASYNCIFY instruments beside those it finds itself, keeping in the
# list only the functions the linked program has. The list names every
# function of the game library (cmake/asyncify_list.cmake), but the
# optimisers inline some of them into their callers, which are on the list
# too, before ASYNCIFY runs: a name it no longer finds instruments nothing
# and draws a warning. So a link that draws such warnings is the answer to
# which names those are: they leave the list and the link runs again, with
# the same program as the outcome, and that link's output is shown whole.
#   cmake -DLIST=asyncify-add.txt -P asyncify_link.cmake -- <link command>
cmake_minimum_required(VERSION 3.25)
set(command)
set(after_dashes FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
  if(after_dashes)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_dashes TRUE)
  endif()
endforeach()
if(NOT command OR NOT LIST)
  message(FATAL_ERROR "usage: cmake -DLIST=<file> -P asyncify_link.cmake -- <link command>")
endif()

execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
# binaryen's words for a name or pattern it did not find, then the name as
# given and, in parentheses without spaces, as escaped.
set(absent_pattern "warning: Asyncify addlist contained a non-(existing function name|matching pattern): ([^\n]*) \\([^ \n]*\\)\n")
string(REGEX MATCHALL "${absent_pattern}" absent_lines "${err}")
set(absent)
foreach(line IN LISTS absent_lines)
  string(REGEX REPLACE "^${absent_pattern}$" "\\2" name "${line}")
  list(APPEND absent "${name}")
endforeach()
if(status EQUAL 0 AND absent)
  # The list's lines are in emcc's spelling: "." for a space, "?" for a
  # comma, "#" for an ampersand.
  file(STRINGS "${LIST}" lines)
  set(kept "")
  foreach(line IN LISTS lines)
    string(REPLACE "." " " name "${line}")
    string(REPLACE "?" "," name "${name}")
    string(REPLACE "#" "&" name "${name}")
    if(NOT name IN_LIST absent)
      string(APPEND kept "${line}\n")
    endif()
  endforeach()
  file(WRITE "${LIST}" "${kept}")
  execute_process(COMMAND ${command} RESULT_VARIABLE status)
elseif(NOT "${out}${err}" STREQUAL "")
  message("${out}${err}")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the link failed: ${status}")
endif()
