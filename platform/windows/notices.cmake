# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the zip's NOTICES.txt: each library linked into oxtavel.exe, with
# its licence in full. Run by cmake/windows.cmake at build time:
#   cmake -DLIBRARIES=<prefix> -DOUTPUT=<file> -P notices.cmake
# The libraries' licences are in <prefix>/share/licenses (scripts/windows.d);
# the mingw-w64 runtime's come from Debian's copyright file of its package.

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
The GCC runtime libraries (libstdc++, libgcc), under the GNU General Public
License, version 3 or later, with the GCC Runtime Library Exception, which
lets a program compiled by GCC carry them under its own terms
${rule}
")
file(WRITE "${OUTPUT}" "${text}")
