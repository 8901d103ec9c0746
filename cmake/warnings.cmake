# SPDX-License-Identifier: GPL-3.0-or-later
# The warnings the game's own code is held to beyond -Wall -Wextra: a name
# that hides another, and a conversion that may change a value or its sign,
# which in pixel and size arithmetic is a wrong picture rather than a crash.
# Only the product's targets: the tests and tools lean on GoogleTest's and
# the C libraries' types, which these would bury in noise.
function(oxtavel_product_warnings)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -Wshadow -Wconversion -Wsign-conversion)
  endforeach()
endfunction()
