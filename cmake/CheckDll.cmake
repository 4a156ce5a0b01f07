# cmake -DOBJDUMP=... -DDLL=... -DEXPORTS=a;b [-DVERSIONS=x;y] -P CheckDll.cmake
#
# Fails unless the DLL imports from Windows system DLLs only (a MinGW runtime
# DLL beside it would break the one-file install), exports exactly EXPORTS and
# carries each of VERSIONS as a string of its version resource.
set(system_dlls KERNEL32.dll USER32.dll GDI32.dll SHELL32.dll ADVAPI32.dll COMCTL32.dll msvcrt.dll)

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" import_lines "${dump}")
set(failed FALSE)
foreach(line IN LISTS import_lines)
  string(REPLACE "DLL Name: " "" name "${line}")
  string(STRIP "${name}" name)
  message(STATUS "imports ${name}")
  list(FIND system_dlls "${name}" found)
  if(found EQUAL -1)
    message(SEND_ERROR "${DLL} imports ${name}, which is not a Windows system DLL")
    set(failed TRUE)
  endif()
endforeach()

# The export name table follows "[Ordinal/Name Pointer] Table" as "[   n] Name" lines.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t\\[ *[0-9]+\\] [^\n]+\n)*" table "${dump}")
string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]+" export_lines "${table}")
set(exported "")
foreach(line IN LISTS export_lines)
  string(REGEX REPLACE "^\t\\[ *[0-9]+\\] " "" name "${line}")
  list(APPEND exported "${name}")
endforeach()
list(SORT exported)
set(expected ${EXPORTS})
list(SORT expected)
message(STATUS "exports ${exported}")
if(NOT exported STREQUAL expected)
  message(SEND_ERROR "${DLL} exports [${exported}], expected exactly [${expected}]")
  set(failed TRUE)
endif()
# Version resource strings are UTF-16: "FileVersion", NUL, then the value.
file(STRINGS ${DLL} resource_strings ENCODING UTF-16LE)
foreach(version IN LISTS VERSIONS)
  list(FIND resource_strings "${version}" found)
  if(found EQUAL -1)
    message(SEND_ERROR "${DLL} has no version string ${version}")
    set(failed TRUE)
  else()
    message(STATUS "version string ${version}")
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "DLL check failed")
endif()
