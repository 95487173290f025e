# Writes the site: the files a host serves and only those, into SITE (cmake -P, run
# after every link by WebPage.cmake). The game's five files are named by their
# content's hash, which index.html names, so a page never runs on another release's
# files; sw.js caches them under the release's name. Each file that compresses comes
# with .br and .gz copies beside it for the host to send as they are.
#   cmake -DBUILD=build-web -DPAGE=assets/web -DSITE=build-web/site [-DCOMPRESS=OFF] -P Site.cmake
# (the page check's second release goes without the copies, which take the time).
foreach(v BUILD PAGE SITE)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "Site.cmake needs -D${v}=")
  endif()
endforeach()

file(REMOVE_RECURSE "${SITE}")
file(MAKE_DIRECTORY "${SITE}")
set(release "")
set(download 0)
set(later 0)
# volley-later.* is the art the splash and the title do not draw, fetched while they play.
foreach(file volley.js volley.wasm volley.data volley-later.js volley-later.data)
  file(SHA256 "${BUILD}/${file}" sum)
  string(SUBSTRING "${sum}" 0 12 sum)
  string(REGEX REPLACE "^([^.]+)\\.(.+)$" "\\1.${sum}.\\2" named "${file}")
  string(REGEX REPLACE "[.-]" "_" var "${file}")
  set(VOLLEY_${var} "${named}")
  string(APPEND release "${sum}")
  file(COPY_FILE "${BUILD}/${file}" "${SITE}/${named}")
  file(SIZE "${BUILD}/${file}" size)
  if(file MATCHES "^volley-later")
    math(EXPR later "${later} + ${size}")
  else()
    math(EXPR download "${download} + ${size}")
  endif()
endforeach()
string(SHA256 release "${release}")
string(SUBSTRING "${release}" 0 12 VOLLEY_RELEASE)
# What the game needs to start, as the page's bar counts it (uncompressed bytes).
set(VOLLEY_DOWNLOAD_BYTES ${download})
set(VOLLEY_LATER_BYTES ${later})
file(COPY "${BUILD}/icons" "${BUILD}/streaming" DESTINATION "${SITE}")
file(COPY_FILE "${PAGE}/manifest.webmanifest" "${SITE}/manifest.webmanifest")
# A settings.txt left beside the build (the ranking server, for a local one) goes along.
if(EXISTS "${BUILD}/settings.txt")
  file(COPY_FILE "${BUILD}/settings.txt" "${SITE}/settings.txt")
endif()
configure_file("${PAGE}/index.html" "${SITE}/index.html" @ONLY)
configure_file("${PAGE}/sw.js" "${SITE}/sw.js" @ONLY)

if(DEFINED COMPRESS AND NOT COMPRESS)
  return()
endif()
find_program(BROTLI brotli REQUIRED)
find_program(GZIP gzip REQUIRED)
file(GLOB_RECURSE served RELATIVE "${SITE}" "${SITE}/*.html" "${SITE}/*.js" "${SITE}/*.wasm" "${SITE}/*.data"
     "${SITE}/*.json" "${SITE}/*.webmanifest")
foreach(f ${served})
  execute_process(COMMAND "${BROTLI}" -q 11 -f -k "${SITE}/${f}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND "${GZIP}" -9 -n -f -k "${SITE}/${f}" COMMAND_ERROR_IS_FATAL ANY)
  # A copy no smaller than the file is not worth a header.
  file(SIZE "${SITE}/${f}" plain)
  foreach(z br gz)
    file(SIZE "${SITE}/${f}.${z}" packed)
    if(NOT packed LESS plain)
      file(REMOVE "${SITE}/${f}.${z}")
    endif()
  endforeach()
endforeach()
