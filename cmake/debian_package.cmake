# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack as it starts each package, the source archive's included.
cmake_policy(SET CMP0109 NEW)

# Every entry of the archives dated alike, at the sources' time, however
# much later than the build cpack runs (cmake/source_date.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/source_date.cmake")
oxtavel_source_date_epoch(oxtavel_time "${CPACK_OXTAVEL_SOURCE_DIR}")
set(ENV{SOURCE_DATE_EPOCH} "${oxtavel_time}")

if(CPACK_GENERATOR STREQUAL "DEB")
  # The Debian package's Depends come from dpkg-shlibdeps; without it cpack
  # would build a package that depends on nothing and call that success, so
  # the build stops here instead.
  find_program(OXTAVEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT OXTAVEL_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "oxtavel: the package's dependencies need dpkg-shlibdeps: install dpkg-dev")
  endif()
endif()

# The source archive is the tree itself: the Debian package's /usr prefix
# must not put it under usr/.
if(CPACK_SOURCE_PACKAGE_FILE_NAME STREQUAL CPACK_PACKAGE_FILE_NAME)
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
endif()
