# cmake -DOUTPUT=header.h "-DFILES=NAME1=path1;NAME2=path2" -P EmbedFiles.cmake
#
# Writes a header that holds each file's bytes as an array, with a table that
# looks them up by name: the native build's stand-in for DLL resources.
set(content "// Generated from the resource files; do not edit.\n#include <cstddef>\n\n")
string(APPEND content "struct EmbeddedResource {\n    const char* name;\n    const unsigned char* data;\n    std::size_t size;\n};\n\n")
set(table "")
foreach(entry IN LISTS FILES)
  string(REGEX REPLACE "=.*" "" name "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" path "${entry}")
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND content "static const unsigned char k${name}[] = {${bytes}};\n")
  string(APPEND table "    {\"${name}\", k${name}, ${size}},\n")
endforeach()
string(APPEND content "\nstatic const EmbeddedResource kEmbeddedInfoResources[] = {\n${table}};\n")
file(WRITE "${OUTPUT}" "${content}")
