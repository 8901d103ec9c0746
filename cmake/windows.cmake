# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build (configured by scripts/windows with
# cmake/windows-toolchain.cmake): the same game over the Windows binding, one
# static GUI program with the project's icon and version, and the zip a
# player unpacks:
#   Oxtavel-<version>-win64.zip
#     Oxtavel/oxtavel.exe                 imports only Windows' own DLLs
#     Oxtavel/<the five data files>       beside it, where it reads them
#     Oxtavel/LICENSE.txt, Oxtavel.Font.LICENSE.txt, NOTICES.txt
#                                         the game's and the font's licences,
#                                         the libraries linked in and theirs
#     Oxtavel/README.txt                  how to play, start and remove it
# and the installer made from it with NSIS (platform/windows/installer.nsi):
#   Oxtavel-<version>-win64-setup.exe     the zip's files into Program Files,
#                                         a Start-menu shortcut, an entry in
#                                         the installed programs, an
#                                         uninstaller
# Both are the same byte for byte from the same commit, wherever it is
# built: the zip's entries sorted with one time (cmake/source_date.cmake),
# the program's PE timestamp that time too; the installer stores no file
# times, and its own PE timestamp is that of NSIS's stub.

# Every program linked static throughout, the C++ runtime and winpthreads
# included: nothing to ship or find beside it but Windows' own DLLs.
add_link_options(-static)
# The stack guarded as on the desktop; mingw-w64 links its checks (libssp)
# static too. ASLR (64-bit, high entropy) and DEP are the linker's defaults.
add_compile_options(-fstack-protector-strong)
add_link_options(-fstack-protector-strong)
# The linker (and strip, which writes the file anew) takes SOURCE_DATE_EPOCH
# as the PE timestamp, from which the header's checksum follows; the zip's
# entries take it too.
include(cmake/source_date.cmake)
oxtavel_source_date_epoch(oxtavel_source_date "${PROJECT_SOURCE_DIR}")
set(CMAKE_CXX_LINKER_LAUNCHER env SOURCE_DATE_EPOCH=${oxtavel_source_date})

set(OXTAVEL_WINDOWS_LIBRARIES "" CACHE PATH "Prefix of the libraries cross-built for the Windows build (scripts/windows sets it)")
# Debian's own Python, which has Debian's Pillow, for the icon.
oxtavel_find_python(OXTAVEL_PYTHON REQUIRED)

# The icon, from the desktop icon's PNGs, the manifest and the version
# resource.
set(oxtavel_icon_sizes 16 24 32 48 64 128 256)
set(oxtavel_icon_pngs)
foreach(size IN LISTS oxtavel_icon_sizes)
  list(APPEND oxtavel_icon_pngs "${PROJECT_SOURCE_DIR}/packaging/icons/hicolor/${size}x${size}/apps/oxtavel.png")
endforeach()
set(OXTAVEL_ICON "${CMAKE_BINARY_DIR}/oxtavel.ico")
add_custom_command(
  OUTPUT "${OXTAVEL_ICON}"
  COMMAND ${OXTAVEL_PYTHON} ${PROJECT_SOURCE_DIR}/tools/make_windows_icon.py "${OXTAVEL_ICON}" ${oxtavel_icon_pngs}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_windows_icon.py ${oxtavel_icon_pngs}
  COMMENT "Making the program's icon"
  VERBATIM)
set(OXTAVEL_MANIFEST "${CMAKE_BINARY_DIR}/oxtavel.manifest")
configure_file(platform/windows/oxtavel.manifest.in "${OXTAVEL_MANIFEST}" @ONLY)
configure_file(platform/windows/oxtavel.rc.in oxtavel.rc @ONLY)
set_source_files_properties("${CMAKE_BINARY_DIR}/oxtavel.rc" PROPERTIES OBJECT_DEPENDS
                                                                       "${OXTAVEL_ICON};${OXTAVEL_MANIFEST}")

# The GUI subsystem (WIN32): no console window. main() is still the
# program's entry, through mingw-w64's own start-up code.
add_executable(oxtavel WIN32 app/main.cpp platform/windows/binding.cpp platform/windows/windows_platform.cpp
                             "${CMAKE_BINARY_DIR}/oxtavel.rc")
target_link_libraries(oxtavel PRIVATE oxtavel_game PkgConfig::SDL2)
oxtavel_product_warnings(oxtavel)

# The zip, from a folder assembled afresh each time.
set(oxtavel_zip "${CMAKE_BINARY_DIR}/Oxtavel-${PROJECT_VERSION}-win64.zip")
set(oxtavel_zip_dir "${CMAKE_BINARY_DIR}/zip")
list(TRANSFORM OXTAVEL_DATA_FILES PREPEND "${PROJECT_SOURCE_DIR}/assets/" OUTPUT_VARIABLE oxtavel_data_paths)
# Each library linked in: its name in the notices, the folder of its
# licence under the prefix's share/licenses, written by scripts/windows.d.
set(oxtavel_notices_script "${PROJECT_SOURCE_DIR}/platform/windows/notices.cmake")
set(oxtavel_readme "${CMAKE_BINARY_DIR}/README.txt")
configure_file(platform/windows/README.txt "${oxtavel_readme}" @ONLY)
add_custom_command(
  OUTPUT "${oxtavel_zip}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${oxtavel_zip_dir}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${oxtavel_zip_dir}/Oxtavel"
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${oxtavel_source_date} ${CMAKE_STRIP} -o
          "${oxtavel_zip_dir}/Oxtavel/oxtavel.exe" $<TARGET_FILE:oxtavel>
  COMMAND ${CMAKE_COMMAND} -E copy ${oxtavel_data_paths} "${oxtavel_zip_dir}/Oxtavel/"
  COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/LICENSE" "${oxtavel_zip_dir}/Oxtavel/LICENSE.txt"
  COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/assets/Oxtavel.Font.LICENSE"
          "${oxtavel_zip_dir}/Oxtavel/Oxtavel.Font.LICENSE.txt"
  COMMAND ${CMAKE_COMMAND} -DLIBRARIES=${OXTAVEL_WINDOWS_LIBRARIES} -DOUTPUT=${oxtavel_zip_dir}/Oxtavel/NOTICES.txt
          -P "${oxtavel_notices_script}"
  COMMAND ${CMAKE_COMMAND} -E copy "${oxtavel_readme}" "${oxtavel_zip_dir}/Oxtavel/README.txt"
  COMMAND ${OXTAVEL_PYTHON} ${PROJECT_SOURCE_DIR}/tools/make_zip.py "${oxtavel_zip}" "${oxtavel_zip_dir}/Oxtavel"
          ${oxtavel_source_date}
  DEPENDS oxtavel ${oxtavel_data_paths} "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/assets/Oxtavel.Font.LICENSE"
          "${oxtavel_notices_script}" "${oxtavel_readme}" "${PROJECT_SOURCE_DIR}/tools/make_zip.py"
  COMMENT "Packing ${oxtavel_zip}"
  VERBATIM)
add_custom_target(oxtavel_zip ALL DEPENDS "${oxtavel_zip}")

# The installer, from the zip unpacked: what it installs is what the zip
# holds. unzip reads the entries' times as local time: in UTC the files
# take the source date, in any time zone.
find_program(OXTAVEL_MAKENSIS makensis REQUIRED)
find_program(OXTAVEL_UNZIP unzip REQUIRED)
set(oxtavel_setup "${CMAKE_BINARY_DIR}/Oxtavel-${PROJECT_VERSION}-win64-setup.exe")
set(oxtavel_setup_dir "${CMAKE_BINARY_DIR}/setup")
set(oxtavel_setup_script "${PROJECT_SOURCE_DIR}/platform/windows/installer.nsi")
# The files it installs and the uninstaller removes, one line each.
set(oxtavel_setup_files_text "")
foreach(name IN ITEMS oxtavel.exe ${OXTAVEL_DATA_FILES} LICENSE.txt Oxtavel.Font.LICENSE.txt NOTICES.txt README.txt)
  string(APPEND oxtavel_setup_files_text "!insertmacro OXTAVEL_FILE \"${name}\"\n")
endforeach()
set(oxtavel_setup_files "${CMAKE_BINARY_DIR}/installer_files.nsh")
file(CONFIGURE OUTPUT "${oxtavel_setup_files}" CONTENT "${oxtavel_setup_files_text}" @ONLY)
add_custom_command(
  OUTPUT "${oxtavel_setup}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${oxtavel_setup_dir}"
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${OXTAVEL_UNZIP} -q "${oxtavel_zip}" -d "${oxtavel_setup_dir}"
  COMMAND ${OXTAVEL_MAKENSIS} -V2 -WX -DVERSION=${PROJECT_VERSION} -DFOLDER=${oxtavel_setup_dir}/Oxtavel
          -DFILES=${oxtavel_setup_files} -DICON=${OXTAVEL_ICON} -DOUTFILE=${oxtavel_setup} "${oxtavel_setup_script}"
  DEPENDS "${oxtavel_zip}" "${oxtavel_setup_script}" "${oxtavel_setup_files}" "${OXTAVEL_ICON}"
  COMMENT "Making ${oxtavel_setup}"
  VERBATIM)
add_custom_target(oxtavel_setup ALL DEPENDS "${oxtavel_setup}")

include(CTest)
if(BUILD_TESTING)
  include(tests/windows/wine_tests.cmake)
  add_subdirectory(tests/support)
  add_subdirectory(tests)
  add_subdirectory(tests/windows)
endif()
