# The baked art as the page ships it (cmake -P, from WebPage.cmake): each page as
# lossless WebP (two thirds of the PNG; the browser decodes it off the main thread,
# assets/web/art.js), art.json naming the new files. The colour under transparent
# pixels is kept (-exact), as filtering at the sprites' edges reads it. The pages of the
# sprites named in FIRST (what the splash and the title draw) and art.json go into
# PACKED/first, the game's first package; the rest into PACKED/later, which the page
# fetches while they play.
#   cmake -DBAKED=dir -DPACKED=dir -DCWEBP=/usr/bin/cwebp -DFIRST=sprite,... -P PackArt.cmake
cmake_minimum_required(VERSION 3.19)  # string(JSON), IN_LIST
foreach(v BAKED PACKED CWEBP FIRST)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "PackArt.cmake needs -D${v}=")
  endif()
endforeach()
string(REPLACE "," ";" FIRST "${FIRST}")
file(REMOVE_RECURSE "${PACKED}")
file(MAKE_DIRECTORY "${PACKED}/first" "${PACKED}/later")
file(READ "${BAKED}/art.json" table)
set(first_pages "")
string(JSON sprites LENGTH "${table}" sprites)
math(EXPR last "${sprites} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${table}" sprites ${i} name)
  if(name IN_LIST FIRST)
    string(JSON page GET "${table}" sprites ${i} page)
    string(JSON file GET "${table}" pages ${page} file)
    list(APPEND first_pages "${file}")
    list(REMOVE_ITEM FIRST "${name}")
  endif()
endforeach()
if(FIRST)
  message(FATAL_ERROR "PackArt.cmake: no sprite ${FIRST} in ${BAKED}/art.json")
endif()
file(GLOB pages RELATIVE "${BAKED}" "${BAKED}/*.png")
# One pipeline, so the pages are packed side by side: -z 9 takes seconds for a large one.
set(commands "")
foreach(png ${pages})
  string(REGEX REPLACE "\\.png$" ".webp" webp "${png}")
  set(part later)
  if(png IN_LIST first_pages)
    set(part first)
  endif()
  list(APPEND commands COMMAND "${CWEBP}" -quiet -lossless -z 9 -exact "${BAKED}/${png}" -o "${PACKED}/${part}/${webp}")
  string(REPLACE "\"${png}\"" "\"${webp}\"" table "${table}")
endforeach()
execute_process(${commands} COMMAND_ERROR_IS_FATAL ANY)
file(WRITE "${PACKED}/first/art.json" "${table}")
