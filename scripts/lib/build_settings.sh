# SPDX-License-Identifier: GPL-3.0-or-later
# Every cache setting that the test build relies on, stated at each of its
# configures: a build folder keeps its cache, so a setting left out here would
# be whatever an earlier configure, by hand or by another command, left there.
# Missing test tools fail its tests rather than skip them.
test_build_settings=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DOXTAVEL_WERROR=ON -DOXTAVEL_FUZZ=OFF
  -DOXTAVEL_REQUIRE_TEST_TOOLS=ON -DOXTAVEL_SANITIZE=)

# What the test build needs besides the game's own build_packages: its
# unit tests' and benchmarks' libraries.
test_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev)
