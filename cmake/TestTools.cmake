# Test tools that may be missing. Outside CI a missing tool only leaves its tests out, with a
# line saying so; under CI (the environment variable CI set, as scripts/test and CI services
# do) it stops the configuration, so that no test drops out of a CI run unnoticed.
if(NOT "$ENV{CI}" STREQUAL "")
  set(CROSSNUMBER_TEST_TOOLS_REQUIRED ON)
else()
  set(CROSSNUMBER_TEST_TOOLS_REQUIRED OFF)
endif()

# Says that `tool` is missing and what goes without it.
function(crossnumber_missing_test_tool tool consequence)
  if(CROSSNUMBER_TEST_TOOLS_REQUIRED)
    message(FATAL_ERROR "${tool} not found, and CI is set: ${consequence} cannot run. "
                        "Install the test tools (scripts/setup test).")
  endif()
  message(STATUS "${tool} not found: ${consequence} left out (scripts/setup test)")
endfunction()
