# SPDX-License-Identifier: GPL-3.0-or-later
# OXTAVEL_SANITIZE: the compiler's sanitizers, as -fsanitize= takes them
# (address,undefined), that every target of the build is compiled and linked
# with, the tests and the programs they start among them. The first report
# ends the program, so that a test sees it as a failure, and the frame
# pointers stay for the reports' stacks.
set(OXTAVEL_SANITIZE "" CACHE STRING "Sanitizers to build everything with, as -fsanitize= takes them: address,undefined")
if(OXTAVEL_SANITIZE)
  add_compile_options("-fsanitize=${OXTAVEL_SANITIZE}" -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options("-fsanitize=${OXTAVEL_SANITIZE}")
endif()
