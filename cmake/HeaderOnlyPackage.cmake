# vandmod_header_only_package(PACKAGE TARGET HEADER)
#
# Makes TARGET (the package's own imported target name) available for a
# header-only package. A native build finds the package's CMake config. A MinGW
# cross build looks only below the MinGW root, which holds neither the config
# nor the headers; the headers are the same for every target, so it takes the
# host's, but copies their folder into the build tree: the host's include folder
# itself would put the host's C library headers before MinGW's.
function(vandmod_header_only_package package target header)
  find_package(${package} CONFIG QUIET)
  if(TARGET ${target})
    return()
  endif()
  find_path(VANDMOD_${package}_INCLUDE_DIR ${header} NO_CMAKE_FIND_ROOT_PATH)
  if(NOT VANDMOD_${package}_INCLUDE_DIR)
    message(FATAL_ERROR "${package}: neither its CMake config nor ${header} found")
  endif()
  string(REGEX REPLACE "/.*" "" folder "${header}")
  set(copy ${CMAKE_BINARY_DIR}/header-only/${package})
  file(COPY ${VANDMOD_${package}_INCLUDE_DIR}/${folder} DESTINATION ${copy})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${copy})
endfunction()
