# The browser build's libraries, included by CMakeLists.txt under emcmake (scripts/web).
# The libraries are Debian's, compiled to WebAssembly into VOLLEY_WEB_PREFIX; the art
# comes baked by the native build (volley_bake) in VOLLEY_BAKED.
set(VOLLEY_WEB_PREFIX "$ENV{HOME}/.cache/volley-web/prefix" CACHE PATH "Libraries compiled to WebAssembly")
set(VOLLEY_BAKED "" CACHE PATH "The baked art (volley_bake DIR)")
if(NOT EXISTS "${VOLLEY_WEB_PREFIX}/lib/libSDL2.a" OR NOT EXISTS "${VOLLEY_BAKED}/art.json")
  message(FATAL_ERROR "the browser build needs its libraries and the baked art: run scripts/web")
endif()

# The page has no Cairo, no libcurl and no xdg-open: the art is baked, requests go
# through the browser's fetch (platform/backend/web), addresses open in the browser.
add_compile_definitions(VOLLEY_NO_CAIRO)
set(VOLLEY_SKIP_SOURCES "/platform/art/(ArtCanvas|AtlasBuilder)\\.cpp$"
    "/platform/io/(WebRequests|CurlLibrary|DesktopOpen)\\.cpp$"
    "/assets/art/AppIcon\\.cpp$")
# Header-only libraries from the machine, without the rest of its headers.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
file(CREATE_LINK /usr/include/nlohmann ${host_headers}/nlohmann SYMBOLIC)
file(CREATE_LINK /usr/include/stb ${host_headers}/stb SYMBOLIC)
# compat/coroutine gives the experimental coroutines their standard names, and their
# hand-over from one to the next is a tail call; clang (not gcc) warns of a struct
# declared as a class.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine -Wno-mismatched-tags)
add_link_options(-fexceptions -mtail-call)

add_library(volley_deps INTERFACE)
# compat/: what the tool chain's C++ library lacks.
target_include_directories(volley_deps SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/platform/backend/web/compat
                           ${VOLLEY_WEB_PREFIX}/include ${VOLLEY_WEB_PREFIX}/include/SDL2
                           ${host_headers})
foreach(lib SDL2_mixer SDL2_ttf freetype SDL2 box2d sqlite3)
  target_link_libraries(volley_deps INTERFACE ${VOLLEY_WEB_PREFIX}/lib/lib${lib}.a)
endforeach()

