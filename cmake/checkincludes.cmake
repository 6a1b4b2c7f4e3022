# The layering test: every quoted include of a file under src/<folder> names
# its own folder or one its library links (the lists the configure step wrote
# into ALLOWED); outside src/raster the back end is included only through
# raster/raster.h; nothing under src includes app/; a back end's own headers
# (src/platform/<backend>) are included only from its folder; only
# src/platform/allegro includes the graphics library's headers. Run with
#   cmake -DSOURCE=<source dir> -DALLOWED=<layers-allowed.cmake> -P checkincludes.cmake
cmake_minimum_required(VERSION 3.20)
include(${ALLOWED})

set(faults "")
file(GLOB folders RELATIVE ${SOURCE}/src ${SOURCE}/src/*)
foreach(folder ${folders})
  if(NOT IS_DIRECTORY ${SOURCE}/src/${folder})
    continue()
  endif()
  if(NOT folder IN_LIST OSTREL_LAYERS)
    string(APPEND faults "src/${folder} is not in OSTREL_LAYERS\n")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/src/${folder}/*.h ${SOURCE}/src/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${SOURCE}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"/]+)/([^\"]*)\"")
        set(target ${CMAKE_MATCH_1})
        if(target STREQUAL "app" OR (target IN_LIST OSTREL_LAYERS AND NOT target IN_LIST allowed_${folder}))
          string(APPEND faults "${file} includes ${target}/${CMAKE_MATCH_2}, but src/${folder} may include only: ${allowed_${folder}}\n")
        elseif(target STREQUAL "raster" AND NOT folder STREQUAL "raster" AND NOT CMAKE_MATCH_2 STREQUAL "raster.h")
          string(APPEND faults "${file} includes raster/${CMAKE_MATCH_2}: outside src/raster the back end is raster/raster.h alone\n")
        elseif(target STREQUAL "platform" AND CMAKE_MATCH_2 MATCHES "^([^/]+)/")
          set(backend ${CMAKE_MATCH_1})
          if(NOT file MATCHES "^src/platform/${backend}/")
            string(APPEND faults "${file} includes platform/${backend}/...: only src/platform/${backend} includes that back end's own headers\n")
          endif()
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

file(GLOB_RECURSE engine RELATIVE ${SOURCE} ${SOURCE}/src/*.h ${SOURCE}/src/*.cpp
     ${SOURCE}/app/*.h ${SOURCE}/app/*.cpp)
foreach(file ${engine})
  if(file MATCHES "^src/platform/allegro/")
    continue()
  endif()
  file(STRINGS ${SOURCE}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](allegro|xalleg)")
  if(lines)
    string(APPEND faults "${file} includes allegro.h, which only src/platform/allegro may include\n")
  endif()
endforeach()

# The faults are printed as they are, one a line (an error message would be
# wrapped), then the check fails.
if(faults)
  message(NOTICE "includes that break the layering:\n${faults}")
  message(FATAL_ERROR "the includes break the layering")
endif()
