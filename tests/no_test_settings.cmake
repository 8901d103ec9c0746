# SPDX-License-Identifier: GPL-3.0-or-later
# The shipped game reads no setting of the tests': no OXTAVEL_ name in what
# the program holds once stripped of its debug information and symbols (the
# build's own definitions may stand in those). The tests reach into the
# game from outside instead (tests/e2e/shims).
# cmake -DPROGRAM=path -DSTRIP=strip -P no_test_settings.cmake
set(copy "${CMAKE_CURRENT_BINARY_DIR}/no_test_settings.stripped")
execute_process(COMMAND "${STRIP}" -o "${copy}" "${PROGRAM}" RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${STRIP} could not strip ${PROGRAM}: ${error}")
endif()
file(STRINGS "${copy}" found REGEX "OXTAVEL_[A-Z_]*")
file(REMOVE "${copy}")
if(found)
  list(JOIN found ", " found)
  message(FATAL_ERROR "${PROGRAM} holds a test setting's name: ${found}")
endif()
message(STATUS "${PROGRAM} holds no OXTAVEL_ name")
