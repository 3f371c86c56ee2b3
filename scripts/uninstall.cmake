# Removes what an install put, from the list of files it wrote (CMake's install manifest with
# DESTDIR put in front, as `make install` keeps it), and the folders of the program's own
# (…/share/zorvel/…) once empty.
#
#   cmake -DMANIFEST=<build>/installed-files.txt -P scripts/uninstall.cmake

cmake_minimum_required(VERSION 3.24)

if(NOT MANIFEST OR NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "nothing to uninstall: ${MANIFEST} does not exist (run make install first)")
endif()
file(STRINGS "${MANIFEST}" files)
set(folders "")
foreach(file ${files})
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "removing ${file}")
    file(REMOVE "${file}")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  list(APPEND folders "${folder}")
endforeach()
# Deepest folders first, so a parent is empty by the time it is looked at.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder ${folders})
  while(folder MATCHES "/share/zorvel(/|$)" AND IS_DIRECTORY "${folder}")
    file(GLOB left "${folder}/*")
    if(left)
      break()
    endif()
    file(REMOVE_RECURSE "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
file(REMOVE "${MANIFEST}")
