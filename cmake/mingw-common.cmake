# Shared part of the two MinGW-w64 toolchain files; VANDMOD_TRIPLE names the target.
# Prefer the compilers of the win32 thread model: with them a statically linked
# DLL needs no libwinpthread-1.dll beside it.
foreach(lang_tool C:gcc CXX:g++)
  string(REPLACE ":" ";" pair ${lang_tool})
  list(GET pair 0 lang)
  list(GET pair 1 tool)
  find_program(VANDMOD_${lang}_COMPILER NAMES ${VANDMOD_TRIPLE}-${tool}-win32 ${VANDMOD_TRIPLE}-${tool} REQUIRED)
  set(CMAKE_${lang}_COMPILER ${VANDMOD_${lang}_COMPILER})
endforeach()
set(CMAKE_RC_COMPILER ${VANDMOD_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${VANDMOD_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${VANDMOD_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
