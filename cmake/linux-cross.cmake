# SPDX-License-Identifier: GPL-3.0-or-later
# What a cross build for another Debian architecture shares, included by its
# toolchain file once it has set OXTAVEL_CROSS_TRIPLET, OXTAVEL_CROSS_EMULATOR
# and CMAKE_SYSTEM_PROCESSOR. Debian installs that architecture's libraries
# beside this machine's (multiarch): no sysroot, only its library folder,
# its pkg-config and its compilers (crossbuild-essential-ARCH).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${OXTAVEL_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${OXTAVEL_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${OXTAVEL_CROSS_TRIPLET})
# Reads only the .pc files of that architecture.
set(PKG_CONFIG_EXECUTABLE /usr/bin/${OXTAVEL_CROSS_TRIPLET}-pkg-config CACHE FILEPATH "pkg-config of the target")
# The kernel here may not run the target's programs by itself (no
# binfmt_misc): CTest and GoogleTest's discovery put qemu-user in front.
set(CMAKE_CROSSCOMPILING_EMULATOR ${OXTAVEL_CROSS_EMULATOR})
