# The package version comes from the repository, so that apt tells two builds apart:
# a tag vX.Y.Z gives X.Y.Z, commits after it X.Y.Z+gitN.gHASH; with no tag the project
# version stands for it and N counts every commit. A tree without git (a source
# tarball) is the project version. It is read when CMake configures (scripts/package
# does every time). Sets VOLLEY_VERSION and VOLLEY_CHANGE, the changelog entry's line.
set(VOLLEY_VERSION ${PROJECT_VERSION})
set(VOLLEY_CHANGE "Release ${PROJECT_VERSION}.")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --long --match "v[0-9]*"
                  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                  OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE no_tag ERROR_QUIET)
  if(NOT no_tag AND described MATCHES "^v(.+)-([0-9]+)-g([0-9a-f]+)$")
    set(base ${CMAKE_MATCH_1})
    set(count ${CMAKE_MATCH_2})
    set(hash ${CMAKE_MATCH_3})
  else()
    set(base ${PROJECT_VERSION})
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
                    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                    OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short HEAD
                    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                    OUTPUT_VARIABLE hash OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(count MATCHES "^[0-9]+$" AND hash)
    if(count EQUAL 0)
      set(VOLLEY_VERSION ${base})
    else()
      set(VOLLEY_VERSION ${base}+git${count}.g${hash})
    endif()
    set(VOLLEY_CHANGE "Built from commit ${hash}.")
  endif()
endif()
