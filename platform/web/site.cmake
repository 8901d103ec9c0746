# SPDX-License-Identifier: GPL-3.0-or-later
# Completes the site around the linked program (cmake -P, from cmake/web.cmake):
# copies the page and the icons, then writes the service worker with the list
# of every file and a cache name that changes whenever any of them does.
foreach(file IN LISTS PAGE_FILES)
  file(COPY_FILE "${SOURCE}/platform/web/${file}" "${SITE}/${file}" ONLY_IF_DIFFERENT)
endforeach()
file(MAKE_DIRECTORY "${SITE}/icons")
foreach(size IN LISTS ICON_SIZES)
  file(COPY_FILE "${SOURCE}/packaging/icons/hicolor/${size}x${size}/apps/oxtavel.png" "${SITE}/icons/oxtavel-${size}.png"
       ONLY_IF_DIFFERENT)
endforeach()

set(files "./" ${PAGE_FILES} oxtavel.js oxtavel.wasm oxtavel.data)
foreach(size IN LISTS ICON_SIZES)
  list(APPEND files "icons/oxtavel-${size}.png")
endforeach()
set(digests)
set(quoted)
foreach(file IN LISTS files)
  list(APPEND quoted "'${file}'")
  if(NOT file STREQUAL "./")
    file(SHA256 "${SITE}/${file}" digest)
    list(APPEND digests "${digest}")
  endif()
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 SITE_VERSION)
list(JOIN quoted ", " SITE_FILES)
configure_file("${SOURCE}/platform/web/service-worker.js" "${SITE}/service-worker.js" @ONLY)
