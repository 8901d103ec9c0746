# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack over the packages it made, before it copies them out: each
# Debian package is packed again by dpkg-deb, as Debian's own are, from its
# files with their modes made plain (0755 folders and programs, 0644 the
# rest), so that neither the umask nor the clock of the build shows in it;
# dpkg-deb dates every entry at SOURCE_DATE_EPOCH. The -dbgsym package's md5sums get the
# paths dpkg checks by (cpack writes them absolute, from its staging
# folder), and its documentation is the game's, by a link as Debian's are.

# The source archive is packed again by tar in the same way: sorted, every
# entry root's and dated at SOURCE_DATE_EPOCH, the modes without the
# umask's bits, gzip without a name or time.
function(oxtavel_repack_source package)
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  file(MAKE_DIRECTORY "${tree}")
  execute_process(COMMAND tar -xzf "${package}" -C "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB top RELATIVE "${tree}" "${tree}/*")
  string(REGEX REPLACE "\\.gz$" "" tar_file "${package}")
  file(REMOVE "${package}")
  execute_process(COMMAND tar --sort=name --owner=0 --group=0 --numeric-owner "--mtime=@$ENV{SOURCE_DATE_EPOCH}"
                          --mode=u+w,go-w,a+rX --format=gnu -cf "${tar_file}" -C "${tree}" ${top}
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND gzip -9n "${tar_file}" COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endfunction()

find_program(OXTAVEL_DPKG_DEB dpkg-deb)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "-Source\\.tar\\.gz$")
    oxtavel_repack_source("${package}")
    continue()
  elseif(NOT package MATCHES "\\.d?deb$")
    continue()
  endif()
  if(NOT OXTAVEL_DPKG_DEB)
    message(FATAL_ERROR "oxtavel: packing the Debian package needs dpkg-deb")
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND "${OXTAVEL_DPKG_DEB}" --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)

  if(package MATCHES "\\.ddeb$")
    file(MAKE_DIRECTORY "${tree}/usr/share/doc")
    file(CREATE_LINK "${CPACK_PACKAGE_NAME}" "${tree}/usr/share/doc/${CPACK_PACKAGE_NAME}-dbgsym" SYMBOLIC)
  endif()
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/*")
  list(SORT entries)
  set(md5sums "")
  foreach(entry IN LISTS entries)
    set(path "${tree}/${entry}")
    if(IS_SYMLINK "${path}")
      continue()
    elseif(IS_DIRECTORY "${path}")
      file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                       WORLD_EXECUTE)
      continue()
    endif()
    # What the staging gave as a program stays one; the umask's bits go.
    execute_process(COMMAND test -x "${path}" RESULT_VARIABLE not_executable)
    if(not_executable)
      file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    else()
      file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                       WORLD_EXECUTE)
    endif()
    if(NOT entry MATCHES "^DEBIAN/")
      file(MD5 "${path}" sum)
      string(APPEND md5sums "${sum}  ${entry}\n")
    endif()
  endforeach()
  # The debug information is data, not a program to run.
  file(GLOB_RECURSE debug_files "${tree}/usr/lib/debug/*.debug")
  foreach(path IN LISTS debug_files)
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  file(WRITE "${tree}/DEBIAN/md5sums" "${md5sums}")

  file(REMOVE "${package}")
  execute_process(COMMAND "${OXTAVEL_DPKG_DEB}" --root-owner-group -Zxz --build "${tree}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
