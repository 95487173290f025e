# The baked art as the page ships it (cmake -P, from WebPage.cmake): each page as
# lossless WebP (two thirds of the PNG; the browser decodes it off the main thread,
# assets/web/art.js), art.json naming the new files. The colour under transparent
# pixels is kept (-exact), as filtering at the sprites' edges reads it.
#   cmake -DBAKED=dir -DPACKED=dir -DCWEBP=/usr/bin/cwebp -P PackArt.cmake
foreach(v BAKED PACKED CWEBP)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "PackArt.cmake needs -D${v}=")
  endif()
endforeach()
file(REMOVE_RECURSE "${PACKED}")
file(MAKE_DIRECTORY "${PACKED}")
file(READ "${BAKED}/art.json" table)
file(GLOB pages RELATIVE "${BAKED}" "${BAKED}/*.png")
# One pipeline, so the pages are packed side by side: -z 9 takes seconds for a large one.
set(commands "")
foreach(png ${pages})
  string(REGEX REPLACE "\\.png$" ".webp" webp "${png}")
  list(APPEND commands COMMAND "${CWEBP}" -quiet -lossless -z 9 -exact "${BAKED}/${png}" -o "${PACKED}/${webp}")
  string(REPLACE "\"${png}\"" "\"${webp}\"" table "${table}")
endforeach()
execute_process(${commands} COMMAND_ERROR_IS_FATAL ANY)
file(WRITE "${PACKED}/art.json" "${table}")
