# Tests of the Windows builds that run under Wine.
#
# Every build folder has a Wine prefix of its own, made once by the fixture test
# wine_prefix; the tests that need it run one at a time, since they share that
# prefix's Wine server and display.
#
#   vandmod_add_wine_prefix()
#   vandmod_add_wine_test(NAME name COMMAND program [args...] [TIMEOUT seconds]
#                         [ENVIRONMENT var=value...] [LAUNCHES_WINE])
#
# COMMAND is a Windows program run under Wine; with LAUNCHES_WINE it is a
# native command (a test script) that starts Windows programs itself through
# the command in its environment variable VANDMOD_RUN_UNDER_WINE.
set(VANDMOD_RUN_UNDER_WINE ${PROJECT_SOURCE_DIR}/tests/host/run-under-wine ${PROJECT_BINARY_DIR}/wineprefix)

function(vandmod_add_wine_prefix)
  # The first start of Wine in a fresh prefix takes about half a minute; doing it
  # once as a fixture keeps that out of the individual tests.
  add_test(NAME wine_prefix COMMAND ${VANDMOD_RUN_UNDER_WINE} wineboot --init)
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine RESOURCE_LOCK wine TIMEOUT 600)
endfunction()

function(vandmod_add_wine_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "LAUNCHES_WINE" "NAME;TIMEOUT" "COMMAND;ENVIRONMENT")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  if(arg_LAUNCHES_WINE)
    add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
    list(JOIN VANDMOD_RUN_UNDER_WINE " " launcher)
    list(APPEND arg_ENVIRONMENT "VANDMOD_RUN_UNDER_WINE=${launcher}")
  else()
    add_test(NAME ${arg_NAME} COMMAND ${VANDMOD_RUN_UNDER_WINE} ${arg_COMMAND})
  endif()
  set_tests_properties(${arg_NAME} PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wine TIMEOUT ${arg_TIMEOUT})
  if(arg_ENVIRONMENT)
    set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
endfunction()
