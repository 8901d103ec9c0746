# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the functions ASYNCIFY instruments besides those it finds itself,
# one a line, as emcc reads a list from a file (a space written ".", a
# comma "?", an ampersand "#"): every function of the game library, which
# reaches the binding's present and pause through virtual calls that
# ASYNCIFY does not follow, and the binding's own steps on that way.
#   cmake -DNM=llvm-nm -DLIBRARY=liboxtavel_game.a -DOUTPUT=list.txt -P asyncify_list.cmake
execute_process(COMMAND ${NM} -C --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not list ${LIBRARY}")
endif()
# main calls into the game; the present goes from the SDL binding's
# present() through the window surface to the canvas's show().
set(names
    main
    __original_main
    __main_argc_argv
    "platform::SdlPlatform::present()"
    "platform::WindowSurface::present(std::__2::basic_string<char, std::__2::char_traits<char>, std::__2::allocator<char> >&)"
    # The optimiser merges functions that differ only in constants into one
    # of this name, before ASYNCIFY runs: the game's among them.
    "byn$mgfn-shared$*")
string(REPLACE "\n" ";" lines "${symbols}")
foreach(line IN LISTS lines)
  # The game's own functions, global or local: "00000123 T name(args)",
  # with dashes for the address in bitcode. The library's templates and
  # inline functions (weak, W) are the standard library's.
  if(line MATCHES "^[0-9a-f-]+ [Tt] ([^ ].*\\(.*)$")
    set(name "${CMAKE_MATCH_1}")
    if(NOT name MATCHES "^std::")
      list(APPEND names "${name}")
    endif()
  endif()
endforeach()
set(text "")
foreach(name IN LISTS names)
  string(REPLACE " " "." name "${name}")
  string(REPLACE "," "?" name "${name}")
  string(REPLACE "&" "#" name "${name}")
  string(APPEND text "${name}\n")
endforeach()
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
