# Cross toolchain for the 32-bit Windows DLL, the product that 32-bit
# spreadsheet hosts load. The -win32 thread model keeps winpthread out.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(VANDMOD_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
