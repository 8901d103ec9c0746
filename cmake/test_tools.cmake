# SPDX-License-Identifier: GPL-3.0-or-later
# What the tests run with and what a packager's build may lack: a test group
# whose program is missing is off, said in one line, unless
# OXTAVEL_REQUIRE_TEST_TOOLS asks for every test (as scripts/test does).

# Debian's own python3, which has Debian's Pillow, where there is one; else
# the first on PATH. ARGN goes on to find_program (REQUIRED).
macro(oxtavel_find_python var)
  if(EXISTS /usr/bin/python3)
    set(${var} /usr/bin/python3)
  else()
    find_program(${var} python3 ${ARGN})
  endif()
endmacro()

# TOOL, from the Debian package PACKAGE, is missing for the tests named
# WHAT: they are off, or the configure stops. The caller returns after it.
function(oxtavel_tests_off tool package what)
  if(OXTAVEL_REQUIRE_TEST_TOOLS)
    message(FATAL_ERROR "${tool} not found, which runs ${what}: install ${package}")
  endif()
  message(NOTICE "oxtavel: ${tool} not found (Debian: ${package}): ${what} are off")
endfunction()

# The tests given skip (status 77) when a program they drive is missing,
# or fail instead where OXTAVEL_REQUIRE_TEST_TOOLS says so.
function(oxtavel_tests_skip_without_tools)
  set_tests_properties(${ARGN} PROPERTIES SKIP_RETURN_CODE 77)
  if(OXTAVEL_REQUIRE_TEST_TOOLS)
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT OXTAVEL_REQUIRE_TEST_TOOLS=1)
  endif()
endfunction()
