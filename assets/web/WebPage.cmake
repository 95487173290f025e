# The browser build's page: the game linked to volley.js and volley.wasm, its files
# packed into volley.data, and the site a host serves (site/, assets/web/Site.cmake).
# Included by CMakeLists.txt under emcmake.
add_executable(volley main/main.cpp main/Runtime.cpp)
set_target_properties(volley PROPERTIES SUFFIX ".js")
target_link_libraries(volley PRIVATE tools assets app)
target_compile_definitions(volley PRIVATE VOLLEY_BAKED_ART="/baked" VOLLEY_VERSION="${PROJECT_VERSION}")
# The page's files, packed into volley.data at the paths the game opens; the
# streaming assets (the ranking) sit beside the page and come by fetch.
set(fallback_font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
# The atlas pages as lossless WebP (PackArt.cmake), which the browser decodes (art.js):
# those the splash and the title draw in volley.data, the rest in volley-later.data,
# which the page fetches while they play (index.html).
find_program(VOLLEY_CWEBP cwebp REQUIRED)
find_program(VOLLEY_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(packed_art ${CMAKE_BINARY_DIR}/baked-packed)
add_custom_command(OUTPUT ${packed_art}/first/art.json
  COMMAND ${CMAKE_COMMAND} -DBAKED=${VOLLEY_BAKED} -DPACKED=${packed_art} -DCWEBP=${VOLLEY_CWEBP}
          -DFIRST=app_backdrop,app_studio_logo,app_spinner,app_title_art
          -P ${CMAKE_CURRENT_SOURCE_DIR}/assets/web/PackArt.cmake
  DEPENDS ${VOLLEY_BAKED}/art.json ${CMAKE_CURRENT_SOURCE_DIR}/assets/web/PackArt.cmake VERBATIM)
# A package of its own with its own loader, run once the game has started.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/volley-later.data ${CMAKE_BINARY_DIR}/volley-later.js
  COMMAND ${VOLLEY_PYTHON3} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py volley-later.data
          --preload ${packed_art}/later@/baked --js-output=volley-later.js --use-preload-plugins --no-node
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS ${packed_art}/first/art.json VERBATIM)
add_custom_target(volley_art DEPENDS ${packed_art}/first/art.json ${CMAKE_BINARY_DIR}/volley-later.data)
add_dependencies(volley volley_art)
set(packed "--preload-file=${packed_art}/first@/baked")
foreach(f /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf /usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf)
  list(APPEND packed "--preload-file=${f}@${f}")
endforeach()
# The fallback face draws what Quicksand lacks (names in other scripts, stars, arrows):
# cut to Latin (Vietnamese too), Greek, Cyrillic, the combining marks and the symbols,
# without hinting, it is a third of the whole font the first visit would download.
set(cut_font ${CMAKE_BINARY_DIR}/fonts/DejaVuSans-Bold.ttf)
add_custom_command(OUTPUT ${cut_font}
  COMMAND ${VOLLEY_PYTHON3} -m fontTools.subset ${fallback_font} --output-file=${cut_font} --no-hinting
          "--layout-features=*" "--unicodes=U+0020-04FF,U+1E00-1FFF,U+2000-206F,U+20A0-20CF,U+2100-22FF,U+25A0-27BF"
  DEPENDS ${fallback_font} VERBATIM)
add_custom_target(volley_fonts DEPENDS ${cut_font})
add_dependencies(volley volley_fonts)
list(APPEND packed "--preload-file=${cut_font}@${fallback_font}")
target_link_options(volley PRIVATE ${packed} -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sFETCH=1
                    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -lidbfs.js
                    # the page check calls volley_probe (tools/web/PageProbe.h)
                    -sEXPORTED_RUNTIME_METHODS=ccall
                    --use-preload-plugins "--pre-js=${CMAKE_CURRENT_SOURCE_DIR}/assets/web/art.js"
                    "--pre-js=${CMAKE_CURRENT_SOURCE_DIR}/assets/web/storage.js"
                    "--pre-js=${CMAKE_CURRENT_SOURCE_DIR}/assets/web/settings.js"
                    "--pre-js=${CMAKE_CURRENT_SOURCE_DIR}/assets/web/keyboard.js"
                    "--pre-js=${CMAKE_CURRENT_SOURCE_DIR}/assets/web/history.js"
                    # SDL's audio calls these from its JavaScript (the first resumes the sound
                    # once a tap or a key allows it); a library built outside emscripten's
                    # ports does not pull them in by itself. A file, as the shell eats '$'.
                    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_SOURCE_DIR}/assets/web/sdl_audio_funcs.json")
set_property(TARGET volley APPEND PROPERTY LINK_DEPENDS ${packed_art}/first/art.json ${cut_font}
             ${CMAKE_CURRENT_SOURCE_DIR}/assets/web/art.js ${CMAKE_CURRENT_SOURCE_DIR}/assets/web/storage.js
             ${CMAKE_CURRENT_SOURCE_DIR}/assets/web/settings.js
             ${CMAKE_CURRENT_SOURCE_DIR}/assets/web/keyboard.js ${CMAKE_CURRENT_SOURCE_DIR}/assets/web/history.js)
file(COPY ${CMAKE_CURRENT_SOURCE_DIR}/assets/streaming DESTINATION ${CMAKE_BINARY_DIR})
set(page_files index.html sw.js manifest.webmanifest Site.cmake)
list(TRANSFORM page_files PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/assets/web/)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site/index.html
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DPAGE=${CMAKE_CURRENT_SOURCE_DIR}/assets/web
          -DSITE=${CMAKE_BINARY_DIR}/site -P ${CMAKE_CURRENT_SOURCE_DIR}/assets/web/Site.cmake
  DEPENDS volley ${CMAKE_BINARY_DIR}/volley-later.data ${CMAKE_BINARY_DIR}/volley-later.js ${page_files} VERBATIM)
add_custom_target(site ALL DEPENDS ${CMAKE_BINARY_DIR}/site/index.html)
# The page's main loop leaves main() by a JavaScript throw, keeping main's and
# runVolley's frames (which hold the engine) on the stack. A C++ landing pad on the
# way would reset the stack pointer above them and hand them to the next calls, so
# these two files are built without exceptions.
set_source_files_properties(main/main.cpp main/Runtime.cpp PROPERTIES COMPILE_OPTIONS -fno-exceptions)
