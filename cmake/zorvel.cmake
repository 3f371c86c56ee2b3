# Helpers shared by the folders' CMakeLists.
#
# Every src/ folder is one static library `zorvel_<folder>` built from the .cpp files directly in
# it (new files are picked up at the next build). DEPS names the libraries it uses, exactly:
# scripts/check_includes.cmake fails the tests when a folder includes a header of a library it
# does not name.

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

# Called once all libraries exist: `zorvel::engine` is every engine library, for the executables
# and tests that use the whole engine. Each library names what it uses itself, so CMake orders
# them (the libraries use one another in one direction only).
function(zorvel_engine_group)
  add_library(zorvel_engine INTERFACE)
  target_link_libraries(zorvel_engine INTERFACE ${ZORVEL_ENGINE_LIBS})
  add_library(zorvel::engine ALIAS zorvel_engine)
endfunction()
