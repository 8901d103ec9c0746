# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the zip's NOTICES.txt: each library linked into oxtavel.exe, with
# its licence in full. Run by cmake/windows.cmake at build time:
#   cmake -DLIBRARIES=<prefix> -DOUTPUT=<file> -P notices.cmake
# The libraries' licences are in <prefix>/share/licenses (scripts/windows.d);
# the mingw-w64 runtime's and the GCC runtime's come from Debian's copyright
# files of their packages.

set(rule "------------------------------------------------------------------------")
set(text "Oxtavel for Windows: the libraries inside oxtavel.exe

oxtavel.exe is one program with these libraries linked into it. Oxtavel
itself is free software under the GNU General Public License, version 3 or
later (LICENSE.txt); its font is GNU FreeSans (Oxtavel.Font.LICENSE.txt).
Each library is named below with its licence in full.

Portions of this software are copyright (C) 2022 The FreeType Project
(https://freetype.org). All rights reserved.
")
foreach(name SDL2 FreeType HarfBuzz libpng zlib)
  set(dir "${LIBRARIES}/share/licenses/${name}")
  if(NOT EXISTS "${dir}/about")
    message(FATAL_ERROR "no licence of ${name} in ${dir}")
  endif()
  file(READ "${dir}/about" about)
  string(APPEND text "\n${rule}\n${about}${rule}\n")
  file(GLOB licences "${dir}/*")
  list(REMOVE_ITEM licences "${dir}/about")
  foreach(licence IN LISTS licences)
    file(READ "${licence}" body)
    string(APPEND text "\n${body}")
  endforeach()
endforeach()

set(mingw /usr/share/doc/mingw-w64-x86-64-dev/copyright)
if(NOT EXISTS "${mingw}")
  message(FATAL_ERROR "no ${mingw}: is mingw-w64-x86-64-dev installed?")
endif()
file(READ "${mingw}" body)
string(APPEND text "
${rule}
The mingw-w64 runtime and winpthreads (Debian's mingw-w64-x86-64-dev), under
the licences its copyright file names, reproduced here
${rule}

${body}
${rule}
The GCC runtime libraries (libstdc++, libgcc, libssp), under the GNU General
Public License, version 3 or later (its text is LICENSE.txt), with the GCC
Runtime Library Exception, which lets a program compiled by GCC carry them
under its own terms
${rule}

")
# The exception's text, as Debian's copyright file of mingw-w64's GCC gives
# it: from its heading to the end of its last section.
set(gcc /usr/share/doc/gcc-mingw-w64-base/copyright)
if(NOT EXISTS "${gcc}")
  message(FATAL_ERROR "no ${gcc}: is gcc-mingw-w64-base installed?")
endif()
file(READ "${gcc}" body)
string(FIND "${body}" "GCC RUNTIME LIBRARY EXCEPTION\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "no GCC Runtime Library Exception in ${gcc}")
endif()
string(SUBSTRING "${body}" ${start} -1 body)
string(FIND "${body}" "No Weakening of GCC Copyleft." last)
if(last EQUAL -1)
  message(FATAL_ERROR "the GCC Runtime Library Exception in ${gcc} has no end")
endif()
string(SUBSTRING "${body}" ${last} -1 tail)
string(FIND "${tail}" "\n\n\n" end)
if(end EQUAL -1)
  string(LENGTH "${tail}" end)
endif()
math(EXPR length "${last} + ${end} + 1")
string(SUBSTRING "${body}" 0 ${length} exception)
string(APPEND text "${exception}")
file(WRITE "${OUTPUT}" "${text}")
