# SPDX-License-Identifier: GPL-3.0-or-later
# Completes the site around the linked program (cmake -P, from cmake/web.cmake):
# copies the page's icons, script and style, writes the page with the sizes
# of the files the program waits for, then writes the service worker with every
# file's SHA-256 and a cache name that changes whenever any of them does.
include("${SOURCE}/platform/web/page.cmake")
# The page is kept as the scope's own address, which answers for
# index.html too.
set(files "./" ${PAGE_FILES} oxtavel.js oxtavel.wasm oxtavel.data)
list(REMOVE_ITEM files index.html)
file(MAKE_DIRECTORY "${SITE}/icons")
foreach(icon IN LISTS ICONS)
  file(COPY_FILE "${SOURCE}/platform/web/icons/${icon}" "${SITE}/icons/${icon}" ONLY_IF_DIFFERENT)
  list(APPEND files "icons/${icon}")
endforeach()
oxtavel_write_page("${SOURCE}" "${SITE}" "${PAGE_FILES}")
set(digests)
set(entries)
foreach(file IN LISTS files)
  if(file STREQUAL "./")
    file(SHA256 "${SITE}/index.html" digest)
  else()
    file(SHA256 "${SITE}/${file}" digest)
  endif()
  list(APPEND digests "${digest}")
  list(APPEND entries "'${file}': '${digest}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 SITE_VERSION)
list(JOIN entries ", " SITE_FILES)
configure_file("${SOURCE}/platform/web/service-worker.js" "${SITE}/service-worker.js" @ONLY)
