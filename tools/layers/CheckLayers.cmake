cmake_minimum_required(VERSION 3.25)
# Fails on an include that goes against the layers: a game folder may include only
# itself and the libraries it links (TABLE, written by CMakeLists.txt from the links),
# a folder of platform/ only the ones below it (here). Run by ctest:
#   cmake -DROOT=<source> -DTABLE=<build>/layers.txt -P tools/layers/CheckLayers.cmake
# Tests and the executables' own folders (main/, and tools/'s bench, icon, bake and
# palette's main, which the tools library leaves out) stand on top and are not checked.
set(executables "tools/bench/" "tools/icon/" "tools/bake/" "tools/palette/PaletteMain.cpp")

# platform/'s folders, each with what it may use besides itself: base holds what the
# rest leans on, the engine (core) owns the tweens and the store, the rest stand on it.
set(platform_layers
    "base:"
    "tween:base"
    "store:base"
    "core:base tween store"
    "physics:base core tween store"
    "audio:base core tween store"
    "io:base core tween store"
    "render:base core tween store"
    "art:base core tween store render"
    "ui:base core tween store render"
    "services:base core tween store render"
    "backend:base core tween store physics audio io render art ui services")

file(STRINGS "${TABLE}" game_layers)
set(failures "")

# check(dir, allowed prefixes): every quoted include under dir starts with one of them.
function(check dir allowed)
  file(GLOB_RECURSE sources "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.cpp")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative "${ROOT}" "${source}")
    set(skip FALSE)
    foreach(e IN LISTS executables)
      string(FIND "${relative}" "${e}" at)
      if(at EQUAL 0)
        set(skip TRUE)
      endif()
    endforeach()
    if(skip)
      continue()
    endif()
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" path "${line}")
      set(ok FALSE)
      foreach(prefix IN LISTS allowed)
        string(FIND "${path}" "${prefix}/" at)
        if(at EQUAL 0)
          set(ok TRUE)
          break()
        endif()
      endforeach()
      # A header beside the file (the folder's own, by its short name) is its own.
      if(NOT ok AND NOT path MATCHES "/")
        set(ok TRUE)
      endif()
      if(NOT ok)
        list(APPEND failures "${relative} includes ${path}")
      endif()
    endforeach()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

foreach(row IN LISTS platform_layers)
  string(REPLACE ":" ";" parts "${row}")
  list(GET parts 0 folder)
  set(uses "")
  list(LENGTH parts n)
  if(n GREATER 1)
    list(GET parts 1 uses)
    string(REPLACE " " ";" uses "${uses}")
  endif()
  set(allowed "platform/${folder}")
  foreach(u IN LISTS uses)
    list(APPEND allowed "platform/${u}")
  endforeach()
  check("platform/${folder}" "${allowed}")
endforeach()

foreach(row IN LISTS game_layers)
  string(REPLACE ":" ";" parts "${row}")
  list(GET parts 0 folder)
  if(folder STREQUAL "platform")
    continue()
  endif()
  set(allowed "${folder}")
  list(LENGTH parts n)
  if(n GREATER 1)
    list(GET parts 1 uses)
    string(REPLACE " " ";" uses "${uses}")
    list(APPEND allowed ${uses})
  endif()
  check("${folder}" "${allowed}")
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "includes against the layers (docs/ARCHITECTURE.md):\n  ${text}")
endif()
message(STATUS "every include follows the layers")
