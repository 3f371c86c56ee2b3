# Helpers shared by the folders' CMakeLists.
#
# Every src/ folder is one static library `zorvel_<folder>` built from the .cpp files directly in
# it (new files are picked up at the next build).  The subsystems call each other through the
# engine, so the libraries reference each other in both directions; executables therefore link
# the whole group through `zorvel::engine`, which the linker scans repeatedly.

set(ZORVEL_ENGINE_LIBS "" CACHE INTERNAL "")

# zorvel_library(NAME [DEPS target...] [SOURCES extra...])
function(zorvel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(APPEND sources ${ARG_SOURCES})
  set(target zorvel_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  set(ZORVEL_ENGINE_LIBS ${ZORVEL_ENGINE_LIBS} ${target} CACHE INTERNAL "")
endfunction()

# Called once all libraries exist: `zorvel::engine` links every engine library as one group.
function(zorvel_engine_group)
  add_library(zorvel_engine INTERFACE)
  set(static_libs "")
  foreach(lib ${ZORVEL_ENGINE_LIBS})
    get_target_property(kind ${lib} TYPE)
    if(kind STREQUAL "STATIC_LIBRARY")
      list(APPEND static_libs ${lib})
    else()
      target_link_libraries(zorvel_engine INTERFACE ${lib})
    endif()
  endforeach()
  list(JOIN static_libs "," joined)
  target_link_libraries(zorvel_engine INTERFACE "$<LINK_GROUP:RESCAN,${joined}>")
  add_library(zorvel::engine ALIAS zorvel_engine)
endfunction()

