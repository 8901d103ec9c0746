# SPDX-License-Identifier: GPL-3.0-or-later
# emscripten's file packager gives the data package a random UUID
# (package_uuid in the program's .js, read only by its IndexedDB cache,
# which the site does not use), so every link made another oxtavel.js, and
# so another site to returning visitors. The package is named after its
# content instead. Newer file packagers write the id only for that cache
# (--use-preload-cache): without one there is nothing to do. Run after the
# link (cmake/web.cmake):
#   cmake -DJS=<oxtavel.js> -DDATA=<oxtavel.data> -P web_package_uuid.cmake
set(pattern "\"package_uuid\":\"[0-9a-f-]+\"")
file(READ "${JS}" js)
string(REGEX MATCHALL "${pattern}" found "${js}")
list(LENGTH found count)
if(count EQUAL 0 AND NOT js MATCHES "package_uuid")
  return()
endif()
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${JS}: ${count} package_uuid where the file packager writes one")
endif()
file(SHA256 "${DATA}" digest)
string(REGEX REPLACE "^(........)(....)(....)(....)(............).*$" "\\1-\\2-\\3-\\4-\\5" uuid "${digest}")
string(REGEX REPLACE "${pattern}" "\"package_uuid\":\"${uuid}\"" js "${js}")
file(WRITE "${JS}" "${js}")
