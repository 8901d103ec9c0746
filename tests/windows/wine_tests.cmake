# SPDX-License-Identifier: GPL-3.0-or-later
# Tests of the Windows build, run under Wine (CTest label windows): every
# test program through wine-run, which gives each run a prefix of its own,
# copied from the one template the fixture wine_prefix makes first and
# removes last.
set(OXTAVEL_WINE_DIR "${CMAKE_BINARY_DIR}/wine")
set(OXTAVEL_WINE_RUN "${PROJECT_SOURCE_DIR}/tests/windows/wine-run")
set(CMAKE_CROSSCOMPILING_EMULATOR "${OXTAVEL_WINE_RUN};${OXTAVEL_WINE_DIR}")

add_test(NAME windows.wine_prefix.make COMMAND ${OXTAVEL_WINE_RUN} ${OXTAVEL_WINE_DIR} --make)
add_test(NAME windows.wine_prefix.remove COMMAND ${OXTAVEL_WINE_RUN} ${OXTAVEL_WINE_DIR} --remove)
set_tests_properties(windows.wine_prefix.make PROPERTIES FIXTURES_SETUP wine_prefix LABELS windows TIMEOUT 180)
set_tests_properties(windows.wine_prefix.remove PROPERTIES FIXTURES_CLEANUP wine_prefix LABELS windows TIMEOUT 60)

# A GoogleTest program in shards, each one CTest test: Wine's start-up is
# paid once per shard, not once per case, and CTest still runs them side by
# side.
function(oxtavel_wine_tests target shards)
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    set(name windows.${target}.${shard})
    add_test(NAME ${name} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS windows TIMEOUT 300 FIXTURES_REQUIRED wine_prefix
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()
