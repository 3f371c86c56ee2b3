# Fails when a file under src/ includes a header of another src/ library that its own library does
# not name among its DEPS: what the CMake files say about dependencies must stay true.
#
#   cmake -DSOURCE_DIR=<repository> -P scripts/check_includes.cmake
#
# A library is a folder with a CMakeLists.txt calling zorvel_library(NAME DEPS ...); its files are
# the .h and .cpp files directly in that folder. An include "a/b/x.h" belongs to the library of
# folder src/a/b when that folder has its own library, otherwise to src/a; includes of folders
# without a library (the test support, say) are not checked.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repository> -P check_includes.cmake")
endif()

file(GLOB_RECURSE lists RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*/CMakeLists.txt)
set(folders "")
foreach(list ${lists})
  get_filename_component(folder ${list} DIRECTORY)
  file(READ ${SOURCE_DIR}/src/${list} text)
  string(REGEX MATCH "zorvel_library\\(([a-z_]+)([^)]*)\\)" call "${text}")
  if(NOT call)
    continue()
  endif()
  set(self ${CMAKE_MATCH_1})
  set(args "${CMAKE_MATCH_2}")
  string(REGEX MATCHALL "zorvel_[a-z_]+" deps "${args}")
  string(REPLACE "/" "_" key ${folder})
  set(library_of_${key} ${self})
  set(allowed_${self} ${self})
  foreach(dep ${deps})
    string(REGEX REPLACE "^zorvel_" "" dep ${dep})
    list(APPEND allowed_${self} ${dep})
  endforeach()
  list(APPEND folders ${folder})
endforeach()

set(failures 0)
foreach(folder ${folders})
  string(REPLACE "/" "_" key ${folder})
  set(self ${library_of_${key}})
  file(GLOB files ${SOURCE_DIR}/src/${folder}/*.h ${SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX MATCH "^#include \"([a-z_]+)/(([a-z_]+)/)?" _ "${line}")
      set(key ${CMAKE_MATCH_1})
      if(CMAKE_MATCH_3 AND DEFINED library_of_${CMAKE_MATCH_1}_${CMAKE_MATCH_3})
        set(key ${CMAKE_MATCH_1}_${CMAKE_MATCH_3})
      endif()
      if(NOT DEFINED library_of_${key})
        continue()
      endif()
      set(target ${library_of_${key}})
      list(FIND allowed_${self} ${target} at)
      if(at EQUAL -1)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        message("${shown}: ${line} — library ${self} does not declare zorvel_${target}")
        math(EXPR failures "${failures} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) of undeclared libraries")
endif()
list(LENGTH folders count)
message(STATUS "includes match the declared dependencies of ${count} libraries")
