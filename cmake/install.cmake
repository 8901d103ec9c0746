# SPDX-License-Identifier: GPL-3.0-or-later
# Install rules, which the Debian package's build uses too (debian/rules).
#
# The game reads its five data files from the folder it runs in and takes no
# arguments, so what users start is a small launcher that changes into the data
# folder and runs the real program, which lives out of PATH:
#   <prefix>/games/oxtavel                 launcher (Debian keeps games in /usr/games)
#   <prefix>/libexec/oxtavel/oxtavel       the program
#   <prefix>/share/oxtavel/                the data files and the font's licence
# plus the desktop entry, icons, AppStream metainfo and man page.

include(GNUInstallDirs)

set(OXTAVEL_INSTALL_GAMESDIR "games" CACHE STRING "Folder of the oxtavel launcher, relative to the install prefix")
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

# The man page goes compressed, reproducibly (no name, no time stamp).
find_program(OXTAVEL_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/packaging/oxtavel.6.gz"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/packaging"
  COMMAND sh -c "\"$1\" -9nc \"$2\" > \"$3\"" sh "${OXTAVEL_GZIP}" "${PROJECT_SOURCE_DIR}/packaging/oxtavel.6"
          "${CMAKE_CURRENT_BINARY_DIR}/packaging/oxtavel.6.gz"
  DEPENDS packaging/oxtavel.6
  VERBATIM)
add_custom_target(oxtavel_man_page ALL DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/packaging/oxtavel.6.gz")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/packaging/oxtavel.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
# The Debian package (debian/, scripts/package) adds its copyright and
# changelog under /usr/share/doc itself.
