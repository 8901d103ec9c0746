# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-building for 64-bit Windows with Debian's mingw-w64, for the game
# (scripts/windows) and the libraries it links (scripts/windows.d). The
# posix thread model is named outright: its win32 twin, once installed,
# takes over the plain x86_64-w64-mingw32-g++, and it has no std::thread.
# CMAKE_FIND_ROOT_PATH, given on the command line, is the libraries' prefix,
# and so is OXTAVEL_WINDOWS_LIBRARIES for the game's build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
# Build tools are the machine's own; libraries, headers and packages only
# ever Windows ones.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the libraries' .pc files and never the machine's: set
# here, so that a configure the build starts by itself has them too.
if(OXTAVEL_WINDOWS_LIBRARIES)
  set(ENV{PKG_CONFIG_LIBDIR} "${OXTAVEL_WINDOWS_LIBRARIES}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
