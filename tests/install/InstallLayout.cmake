# Installs the build into fresh prefixes and runs the installed game there as a player
# would, with the data home inside the prefix: no installed file may sit in the folder
# the game then keeps the player's data in, or removing the game's files by hand takes
# the player's store with them.
#   cmake -DBUILD=<build dir> -DWORK=<scratch dir> -P InstallLayout.cmake
unset(ENV{VOLLEY_ASSETS})
foreach(layout IN ITEMS home-local data-home)
  set(work ${WORK}/${layout})
  file(REMOVE_RECURSE ${work})
  set(ENV{HOME} ${work}/home)
  if(layout STREQUAL home-local)
    # The README's `cmake --install build --prefix ~/.local`, no XDG_DATA_HOME set.
    set(prefix ${work}/home/.local)
    unset(ENV{XDG_DATA_HOME})
  else()
    set(prefix ${work}/usr)
    set(ENV{XDG_DATA_HOME} ${prefix}/share)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(rc)
    message(FATAL_ERROR "installing into ${prefix} failed: ${rc}")
  endif()
  file(GLOB_RECURSE installed ${prefix}/*)

  execute_process(COMMAND ${prefix}/bin/volley --headless --quit-after 1 WORKING_DIRECTORY ${work}
                  RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "the installed game failed in ${work}: ${rc}")
  endif()
  file(GLOB_RECURSE stores ${work}/*player.db)
  list(LENGTH stores count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one player.db under ${work}, found: ${stores}")
  endif()
  get_filename_component(data ${stores} DIRECTORY)

  set(shared "")
  foreach(file IN LISTS installed)
    string(FIND "${file}" "${data}/" at)
    if(at EQUAL 0)
      list(APPEND shared ${file})
    endif()
  endforeach()
  if(shared)
    list(JOIN shared "\n  " shared)
    message(FATAL_ERROR "installed into the player's data folder ${data}:\n  ${shared}")
  endif()
  message(STATUS "${layout}: player data in ${data}, none of what was installed in ${prefix}")
endforeach()
file(REMOVE_RECURSE ${WORK})
