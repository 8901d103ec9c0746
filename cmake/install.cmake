# SPDX-License-Identifier: GPL-3.0-or-later
# Install rules and the Debian package.
#
# The game reads its five data files from the folder it runs in and takes no
# arguments, so what users start is a small launcher that changes into the data
# folder and runs the real program, which lives out of PATH:
#   <prefix>/games/oxtavel                 launcher (Debian keeps games in /usr/games)
#   <prefix>/libexec/oxtavel/oxtavel       the program
#   <prefix>/share/oxtavel/                the data files and the font's licence
# plus the desktop entry, icons, AppStream metainfo, man page and copyright.

include(GNUInstallDirs)

set(OXTAVEL_INSTALL_GAMESDIR "games" CACHE STRING "Folder of the oxtavel launcher, relative to the install prefix")
set(OXTAVEL_MAINTAINER "Oxtavel developers <oxtavel@example.org>" CACHE STRING "Maintainer named in the Debian package")
set(OXTAVEL_APP_ID "org.oxtavel.Oxtavel")
set(oxtavel_datadir "${CMAKE_INSTALL_DATADIR}/oxtavel")
set(oxtavel_exedir "${CMAKE_INSTALL_LIBEXECDIR}/oxtavel")

install(TARGETS oxtavel RUNTIME DESTINATION "${oxtavel_exedir}")
list(TRANSFORM OXTAVEL_DATA_FILES PREPEND assets/ OUTPUT_VARIABLE oxtavel_data_paths)
install(FILES ${oxtavel_data_paths} assets/Oxtavel.Font.LICENSE DESTINATION "${oxtavel_datadir}")
# The font's licence points to the full GPL text beside it.
install(FILES LICENSE DESTINATION "${oxtavel_datadir}" RENAME GPL-3)

# The launcher finds the data and the program relative to itself.
function(oxtavel_full_install_dir out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
oxtavel_full_install_dir(full_gamesdir "${OXTAVEL_INSTALL_GAMESDIR}")
oxtavel_full_install_dir(full_datadir "${oxtavel_datadir}")
oxtavel_full_install_dir(full_exedir "${oxtavel_exedir}")
file(RELATIVE_PATH OXTAVEL_LAUNCHER_TO_DATA "${full_gamesdir}" "${full_datadir}")
file(RELATIVE_PATH OXTAVEL_LAUNCHER_TO_EXE "${full_gamesdir}" "${full_exedir}/oxtavel")
configure_file(packaging/oxtavel.in launcher/oxtavel @ONLY)
install(PROGRAMS "${CMAKE_CURRENT_BINARY_DIR}/launcher/oxtavel" DESTINATION "${OXTAVEL_INSTALL_GAMESDIR}")

install(FILES "packaging/${OXTAVEL_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "packaging/${OXTAVEL_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(DIRECTORY packaging/icons/hicolor DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
# The window's icon, which the game reads from its data folder as it reads
# the data files (platform/sdl/desktop_identity.h): a link to the installed
# icon, as assets/ has one to the icon in packaging/.
oxtavel_full_install_dir(full_icondir "${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps")
file(RELATIVE_PATH oxtavel_icon_target "${full_datadir}" "${full_icondir}/oxtavel.png")
file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/window_icon")
file(CREATE_LINK "${oxtavel_icon_target}" "${CMAKE_CURRENT_BINARY_DIR}/window_icon/Oxtavel.Icon.png" SYMBOLIC)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/window_icon/Oxtavel.Icon.png" DESTINATION "${oxtavel_datadir}")

# Man pages and changelogs go compressed, reproducibly (no name, no time stamp).
find_program(OXTAVEL_GZIP gzip REQUIRED)
set(oxtavel_gzipped)
foreach(pair "oxtavel.6|oxtavel.6.gz" "changelog|changelog.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/packaging/${target}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/packaging"
    COMMAND sh -c "\"$1\" -9nc \"$2\" > \"$3\"" sh "${OXTAVEL_GZIP}" "${PROJECT_SOURCE_DIR}/packaging/${source}"
            "${CMAKE_CURRENT_BINARY_DIR}/packaging/${target}"
    DEPENDS "packaging/${source}"
    VERBATIM)
  list(APPEND oxtavel_gzipped "${CMAKE_CURRENT_BINARY_DIR}/packaging/${target}")
endforeach()
add_custom_target(oxtavel_gzipped_docs ALL DEPENDS ${oxtavel_gzipped})
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/packaging/oxtavel.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES packaging/copyright "${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME oxtavel)
set(CPACK_PACKAGE_VENDOR "Oxtavel developers")
set(CPACK_PACKAGE_CONTACT "${OXTAVEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "three in a row on the full screen")
# No semicolons: CMake would take them for list separators.
set(CPACK_PACKAGE_DESCRIPTION
    "Three in a row on a square grid of cells, taking over the whole screen.\n\
A start menu offers three modes. In Classic you play against one computer\n\
opponent on a 3x3 board, in 3-Player against two computer opponents on a\n\
4x4 board, and in Local PvP two people share one machine on a 3x3 board.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped as Debian strips, the debug information kept apart in the
# oxtavel-dbgsym .ddeb under /usr/lib/debug/.build-id/, where debuggers and
# debuginfod look it up by the program's build id.
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/package_staging.cmake")
set(CPACK_OXTAVEL_OBJCOPY "${CMAKE_OBJCOPY}")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/package_finish.cmake")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${OXTAVEL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries (SDL2, libpng, FreeType, HarfBuzz, ...) come from
# dpkg-shlibdeps run over the built program, not from a hand-written list;
# without it (dpkg-dev) cpack stops rather than ship an empty Depends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/debian_package.cmake")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The source archive (`cpack --config CPackSourceConfig.cmake`): the tree as
# committed, without a clone's .git (a folder, or a file in a worktree), the
# build folders and Python's caches. Anchored at the tree, so that a clone
# inside a folder named build* keeps its files.
set(CPACK_SOURCE_GENERATOR TGZ)
# Written to cpack's configurations as they are here, backslashes included.
set(CPACK_VERBATIM_VARIABLES ON)
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" oxtavel_source_regex "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES "^${oxtavel_source_regex}/\\.git(/|$)" "^${oxtavel_source_regex}/build[^/]*(/|$)"
    "/__pycache__/")
set(CPACK_OXTAVEL_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
include(CPack)
