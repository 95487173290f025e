# The browser build's page: the game linked to volley.js and volley.wasm, its files
# packed into volley.data, and index.html. Included by CMakeLists.txt under emcmake.
add_executable(volley app/main.cpp app/Runtime.cpp)
set_target_properties(volley PROPERTIES SUFFIX ".js")
target_link_libraries(volley PRIVATE tools assets app)
target_compile_definitions(volley PRIVATE VOLLEY_BAKED_ART="/baked")
# The page's files, packed into volley.data at the paths the game opens; the
# streaming assets (the ranking) sit beside the page and come by fetch.
set(fonts /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf /usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(packed "--preload-file=${VOLLEY_BAKED}@/baked")
foreach(f ${fonts})
  list(APPEND packed "--preload-file=${f}@${f}")
endforeach()
target_link_options(volley PRIVATE ${packed} -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sFETCH=1
                    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -lidbfs.js
                    # the page check calls volley_probe (tools/web/PageProbe.h)
                    -sEXPORTED_RUNTIME_METHODS=ccall
                    "--pre-js=${CMAKE_CURRENT_SOURCE_DIR}/assets/web/storage.js"
                    "--pre-js=${CMAKE_CURRENT_SOURCE_DIR}/assets/web/settings.js"
                    "--pre-js=${CMAKE_CURRENT_SOURCE_DIR}/assets/web/keyboard.js"
                    "--pre-js=${CMAKE_CURRENT_SOURCE_DIR}/assets/web/history.js"
                    # SDL's audio calls these from its JavaScript (the first resumes the sound
                    # once a tap or a key allows it); a library built outside emscripten's
                    # ports does not pull them in by itself. A file, as the shell eats '$'.
                    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_SOURCE_DIR}/assets/web/sdl_audio_funcs.json")
set_property(TARGET volley APPEND PROPERTY LINK_DEPENDS ${VOLLEY_BAKED}/art.json
             ${CMAKE_CURRENT_SOURCE_DIR}/assets/web/storage.js ${CMAKE_CURRENT_SOURCE_DIR}/assets/web/settings.js
             ${CMAKE_CURRENT_SOURCE_DIR}/assets/web/keyboard.js ${CMAKE_CURRENT_SOURCE_DIR}/assets/web/history.js)
file(COPY ${CMAKE_CURRENT_SOURCE_DIR}/assets/streaming DESTINATION ${CMAKE_BINARY_DIR})
foreach(page index.html sw.js manifest.webmanifest)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/assets/web/${page} ${CMAKE_BINARY_DIR}/${page} COPYONLY)
endforeach()
# The page's main loop leaves main() by a JavaScript throw, keeping main's and
# runVolley's frames (which hold the engine) on the stack. A C++ landing pad on the
# way would reset the stack pointer above them and hand them to the next calls, so
# these two files are built without exceptions.
set_source_files_properties(app/main.cpp app/Runtime.cpp PROPERTIES COMPILE_OPTIONS -fno-exceptions)
