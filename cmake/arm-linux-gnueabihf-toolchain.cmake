# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-building for 32-bit ARM Linux with hardware floating point (Debian's
# armhf) on another Debian machine; the tests run under qemu-user
# (qemu-user-static).
set(OXTAVEL_CROSS_TRIPLET arm-linux-gnueabihf)
set(OXTAVEL_CROSS_EMULATOR /usr/bin/qemu-arm-static)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
# GCC notes every std::vector iterator passed by value that GCC 7.1 began
# to pass otherwise on this ABI: news only for code built by GCC 6 or older.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
