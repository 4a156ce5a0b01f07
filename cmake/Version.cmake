# The version lives in project() and nowhere else. From it come the version
# resource of the DLL, the first line of the information dialog and
# `vandmod --version`, each written into the build folder by configure_file.
#
#   VANDMOD_FILE_VERSION      2.2.0.0   the file version, four numbers
#   VANDMOD_FILE_VERSION_RC   2, 2, 0, 0  the same as the resource compiler wants it
#   VANDMOD_PRODUCT_VERSION   2.02      the version users know: major, then the
#                                       minor as two digits (and .patch when not 0)
set(VANDMOD_FILE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(VANDMOD_FILE_VERSION_RC "${PROJECT_VERSION_MAJOR}, ${PROJECT_VERSION_MINOR}, ${PROJECT_VERSION_PATCH}, 0")
if(PROJECT_VERSION_MINOR LESS 10)
  set(VANDMOD_PRODUCT_VERSION "${PROJECT_VERSION_MAJOR}.0${PROJECT_VERSION_MINOR}")
else()
  set(VANDMOD_PRODUCT_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
endif()
if(NOT PROJECT_VERSION_PATCH EQUAL 0)
  string(APPEND VANDMOD_PRODUCT_VERSION ".${PROJECT_VERSION_PATCH}")
endif()
