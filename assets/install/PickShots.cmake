# Copies the two pictures the metainfo names out of a --shots folder, whatever their
# running numbers: cmake -DSHOTS=DIR -DOUT=DIR -P PickShots.cmake
foreach(pair "home;home" "play_volley;play")
  list(GET pair 0 screen)
  list(GET pair 1 name)
  file(GLOB found "${SHOTS}/*_${screen}.png")
  list(LENGTH found n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "no single picture of the screen '${screen}' in ${SHOTS}")
  endif()
  file(COPY_FILE "${found}" "${OUT}/${name}.png")
endforeach()
