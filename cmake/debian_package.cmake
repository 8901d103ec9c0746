# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack as it starts each package. The Debian package's Depends come
# from dpkg-shlibdeps; without it cpack would build a package that depends
# on nothing and call that success, so the build stops here instead.
cmake_policy(SET CMP0109 NEW)
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(OXTAVEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT OXTAVEL_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "oxtavel: the package's dependencies need dpkg-shlibdeps: install dpkg-dev")
  endif()
endif()
