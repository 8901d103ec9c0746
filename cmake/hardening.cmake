# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening a distribution builds with, in every build of the project's
# own: a plain `cmake -S . -B build` gives what `dpkg-buildflags` gives a
# Debian package. A packager's own flags win: each measure is left out where
# CXXFLAGS (CMAKE_CXX_FLAGS) or LDFLAGS (CMAKE_EXE_LINKER_FLAGS) already say
# something about it, either way, so -fno-stack-protector or -Wl,-z,lazy
# given on purpose stays as given.
#
# These are ELF measures (GNU/Linux): the Windows and browser builds have
# their own toolchains and choices. The Debian package takes its flags from
# dpkg-buildflags instead (debian/rules turns this off), so that what its
# check finds is what Debian's tooling gave.

include(CheckCXXCompilerFlag)
include(CheckPIESupported)

option(OXTAVEL_HARDENING "Add the hardening flags a distribution builds with" ON)
if(NOT OXTAVEL_HARDENING OR NOT CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" OR EMSCRIPTEN)
  return()
endif()

# Whether the packager's flags already speak of it (a regular expression).
function(oxtavel_packager_chose out regex flags)
  if(" ${flags} " MATCHES "${regex}")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(oxtavel_cxx_flags "${CMAKE_CXX_FLAGS}")
set(oxtavel_link_flags "${CMAKE_EXE_LINKER_FLAGS}")

# Compile flags: a flag this compiler does not know is left out, not an error.
foreach(pair "-fstack-protector-strong|[ ]-f(no-)?stack-protector"
             "-fstack-clash-protection|[ ]-f(no-)?stack-clash-protection"
             "-fcf-protection|[ ]-f(no-)?cf-protection")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 flag)
  list(GET pair 1 regex)
  oxtavel_packager_chose(chosen "${regex}" "${oxtavel_cxx_flags}")
  if(chosen)
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "OXTAVEL_HAS${flag}" has_flag)
  check_cxx_compiler_flag("${flag}" ${has_flag})
  if(${has_flag})
    add_compile_options("${flag}")
  endif()
endforeach()

# FORTIFY works only where the optimiser runs, and glibc warns otherwise.
# The sanitizers' interceptors do not see the fortified functions, so it
# stays out of those builds. Undefined first: some compilers define it.
oxtavel_packager_chose(chosen "[ ]-[DU][ ]?_FORTIFY_SOURCE|[ ]-fsanitize=" "${oxtavel_cxx_flags}")
if(NOT chosen AND NOT OXTAVEL_FUZZ AND NOT OXTAVEL_SANITIZE)
  oxtavel_packager_chose(optimised "[ ]-O([1-9sgz]|fast)" "${oxtavel_cxx_flags}")
  if(optimised)
    add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  else()
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
endif()

# A position-independent executable, so that ASLR moves the program too.
oxtavel_packager_chose(chosen "[ ]-(f(no-)?(pie|PIE)|(no-)?pie)[ ]" "${oxtavel_cxx_flags} ${oxtavel_link_flags}")
if(NOT chosen)
  check_pie_supported(OUTPUT_VARIABLE oxtavel_pie_output LANGUAGES CXX)
  if(CMAKE_CXX_LINK_PIE_SUPPORTED)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  endif()
endif()

# Full RELRO: the relocations are resolved at start-up (BIND_NOW) and their
# table made read-only after it.
oxtavel_packager_chose(chosen "-z,(no)?relro|-z[ ]+(no)?relro" "${oxtavel_link_flags}")
if(NOT chosen)
  add_link_options(LINKER:-z,relro)
endif()
oxtavel_packager_chose(chosen "-z,(now|lazy)|-z[ ]+(now|lazy)" "${oxtavel_link_flags}")
if(NOT chosen)
  add_link_options(LINKER:-z,now)
endif()
