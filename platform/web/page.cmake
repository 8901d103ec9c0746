# SPDX-License-Identifier: GPL-3.0-or-later
# The page of a site whose program is linked into SITE (the game's, and the
# bare program's that the browser figures compare it with): index.html with
# the sizes of the files the program waits for and a digest of every other
# file of the site (so that the page differs whenever any file of its build
# does), and the page's other files.
function(oxtavel_write_page source site page_files)
  foreach(file IN LISTS page_files)
    if(NOT file STREQUAL "index.html")
      file(COPY_FILE "${source}/platform/web/${file}" "${site}/${file}" ONLY_IF_DIFFERENT)
    endif()
  endforeach()
  set(downloads)
  foreach(file oxtavel.js oxtavel.wasm oxtavel.data)
    if(EXISTS "${site}/${file}")
      file(SIZE "${site}/${file}" size)
      list(APPEND downloads "${file} ${size}")
    endif()
  endforeach()
  list(JOIN downloads " " OXTAVEL_DOWNLOADS)
  file(GLOB_RECURSE others LIST_DIRECTORIES false RELATIVE "${site}" "${site}/*")
  list(REMOVE_ITEM others index.html service-worker.js)
  list(SORT others)
  set(digests)
  foreach(file IN LISTS others)
    file(SHA256 "${site}/${file}" digest)
    list(APPEND digests "${file} ${digest}")
  endforeach()
  string(SHA256 build "${digests}")
  string(SUBSTRING "${build}" 0 16 OXTAVEL_BUILD)
  configure_file("${source}/platform/web/index.html" "${site}/index.html" @ONLY)
endfunction()

# As a script (cmake -P): SOURCE, SITE and PAGE_FILES given with -D.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  oxtavel_write_page("${SOURCE}" "${SITE}" "${PAGE_FILES}")
endif()
