# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-building for 64-bit ARM Linux (Debian's arm64) on another Debian
# machine; the tests run under qemu-user (qemu-user-static).
set(OXTAVEL_CROSS_TRIPLET aarch64-linux-gnu)
set(OXTAVEL_CROSS_EMULATOR /usr/bin/qemu-aarch64-static)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
