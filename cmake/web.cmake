# SPDX-License-Identifier: GPL-3.0-or-later
# The browser build (configured by scripts/web with emcmake): the same game
# over the browser's binding, linked into build-web/site/ with the page around it.
#   site/index.html, page.js          the page: a canvas over the viewport
#   site/oxtavel.{js,wasm,data}       the program and its five data files
#   site/oxtavel.webmanifest, icons/  what installing the page needs
#   site/service-worker.js            keeps the site for offline visits

set(OXTAVEL_WEB_CACHE "" CACHE PATH "Cache of the web build's libraries and test tools (scripts/web sets it)")
set(oxtavel_site "${CMAKE_BINARY_DIR}/site")

# Debian's emcc links with node, which must find Debian's acorn, and runs
# best under Debian's own python3: so that a plain cmake --build works too.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3)

# Built for size, the game and its libraries alike (scripts/web.d/libraries.sh),
# and optimised across all of them at the link.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -flto -DNDEBUG")

add_executable(oxtavel_web app/main.cpp platform/web/binding.cpp platform/web/canvas_frames.cpp
                           platform/web/damage.cpp platform/web/web_platform.cpp)
target_link_libraries(oxtavel_web PRIVATE oxtavel_game PkgConfig::SDL2)
oxtavel_product_warnings(oxtavel_web)
set_target_properties(oxtavel_web PROPERTIES OUTPUT_NAME oxtavel SUFFIX .js RUNTIME_OUTPUT_DIRECTORY "${oxtavel_site}")
# The data files sit in the root of the program's file system, which is its
# working directory: the game reads them by the same names as on a desktop.
set(oxtavel_preload)
set(oxtavel_data_paths)
foreach(file IN LISTS OXTAVEL_DATA_FILES)
  list(APPEND oxtavel_preload "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets/${file}@/${file}")
  list(APPEND oxtavel_data_paths "${PROJECT_SOURCE_DIR}/assets/${file}")
endforeach()
set(OXTAVEL_WEB_LINK_OPTIONS
    -Oz
    -flto
    -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH=1
    # exit() ends the program and reaches the page's Module.onExit.
    -sEXIT_RUNTIME=1
    -sENVIRONMENT=web)
# The game's pauses block it, and its main loop never waits: ASYNCIFY turns
# SDL_Delay into a wait that returns to the browser meanwhile, and lets each
# pass of the main loop (the binding's take_events, wait_for_next_frame)
# return to it until its next animation frame, which keeps the page live
# and the loop at the display's pace (none while the page is hidden). It
# instruments only what can be on the stack then: what calls those waits
# directly, which it finds itself, and what reaches them through a virtual
# call, which it cannot follow: every routine of the game, listed from the
# game library itself (cmake/asyncify_list.cmake).
set(oxtavel_asyncify_list "${CMAKE_BINARY_DIR}/asyncify-add.txt")
add_custom_command(
  OUTPUT "${oxtavel_asyncify_list}"
  COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:oxtavel_game> -DOUTPUT=${oxtavel_asyncify_list} -P
          ${PROJECT_SOURCE_DIR}/cmake/asyncify_list.cmake
  DEPENDS oxtavel_game ${PROJECT_SOURCE_DIR}/cmake/asyncify_list.cmake
  VERBATIM)
add_custom_target(oxtavel_asyncify_list DEPENDS "${oxtavel_asyncify_list}")
add_dependencies(oxtavel_web oxtavel_asyncify_list)
set_property(TARGET oxtavel_web APPEND PROPERTY LINK_DEPENDS "${oxtavel_asyncify_list}")
# Names the optimisers inlined away leave the list at the link, which then
# warns of none (cmake/asyncify_link.cmake).
set_property(TARGET oxtavel_web PROPERTY RULE_LAUNCH_LINK
  "${CMAKE_COMMAND} -DLIST=${oxtavel_asyncify_list} -P ${PROJECT_SOURCE_DIR}/cmake/asyncify_link.cmake --")
target_link_options(
  oxtavel_web PRIVATE -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT=1 "-sASYNCIFY_ADD=@${oxtavel_asyncify_list}"
  "-sASYNCIFY_IMPORTS=[\"wait_for_next_frame\"]"
  # SDL's spin lock waits only for another thread, and there is none.
  "-sASYNCIFY_REMOVE=[\"SDL_AtomicLock\"]")
target_link_options(oxtavel_web PRIVATE ${OXTAVEL_WEB_LINK_OPTIONS} ${oxtavel_preload})
set_property(TARGET oxtavel_web APPEND PROPERTY LINK_DEPENDS "${oxtavel_data_paths}")
# The same bytes from every link of the same sources: the data package's
# random id becomes one made from its content.
set(oxtavel_package_uuid "${PROJECT_SOURCE_DIR}/cmake/web_package_uuid.cmake")
add_custom_command(
  TARGET oxtavel_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DJS=$<TARGET_FILE:oxtavel_web> -DDATA=${oxtavel_site}/oxtavel.data -P
          ${oxtavel_package_uuid}
  VERBATIM)
set_property(TARGET oxtavel_web APPEND PROPERTY LINK_DEPENDS "${oxtavel_package_uuid}")

# The page, its icons, and a service worker naming every file of the site
# and a cache named after their content.
set(oxtavel_page_files index.html page.js page.css oxtavel.webmanifest timer-worker.js)
set(oxtavel_icons oxtavel-192.png oxtavel-512.png oxtavel-maskable-512.png)
set(oxtavel_page_inputs)
foreach(file IN LISTS oxtavel_page_files)
  list(APPEND oxtavel_page_inputs "${PROJECT_SOURCE_DIR}/platform/web/${file}")
endforeach()
foreach(icon IN LISTS oxtavel_icons)
  list(APPEND oxtavel_page_inputs "${PROJECT_SOURCE_DIR}/platform/web/icons/${icon}")
endforeach()
add_custom_command(
  OUTPUT "${oxtavel_site}/service-worker.js"
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DSITE=${oxtavel_site} "-DPAGE_FILES=${oxtavel_page_files}"
          "-DICONS=${oxtavel_icons}" -P ${PROJECT_SOURCE_DIR}/platform/web/site.cmake
  DEPENDS oxtavel_web ${oxtavel_page_inputs} ${PROJECT_SOURCE_DIR}/platform/web/service-worker.js
          ${PROJECT_SOURCE_DIR}/platform/web/site.cmake ${PROJECT_SOURCE_DIR}/platform/web/page.cmake
  COMMENT "Assembling the site"
  VERBATIM)
add_custom_target(oxtavel_site ALL DEPENDS "${oxtavel_site}/service-worker.js")

# The floor of the browser figures (tests/web/measure.cjs): a bare SDL
# program presenting the same canvas, in the same page, beside the site.
set(oxtavel_bare_site "${CMAKE_BINARY_DIR}/bare-site")
add_executable(oxtavel_bare_present tests/web/bare_present.cpp)
target_link_libraries(oxtavel_bare_present PRIVATE PkgConfig::SDL2)
target_link_options(oxtavel_bare_present PRIVATE ${OXTAVEL_WEB_LINK_OPTIONS} -sASYNCIFY)
set_target_properties(oxtavel_bare_present PROPERTIES OUTPUT_NAME oxtavel SUFFIX .js RUNTIME_OUTPUT_DIRECTORY
                                                      "${oxtavel_bare_site}")
add_custom_command(
  TARGET oxtavel_bare_present POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DSITE=${oxtavel_bare_site}
          "-DPAGE_FILES=index.html;page.js;page.css" -P ${PROJECT_SOURCE_DIR}/platform/web/page.cmake
  VERBATIM)

include(CTest)
if(BUILD_TESTING)
  add_subdirectory(tests/web)
endif()
