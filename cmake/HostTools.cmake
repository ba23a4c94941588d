# The build machine's part of a Windows build: the icon renderer, the icon packer and, with
# testing on, the window smoke tests run against the Windows program under Wine.

include(${CMAKE_CURRENT_LIST_DIR}/IconTools.cmake)

add_executable(write_ico ${CMAKE_SOURCE_DIR}/tools/write_ico.cpp)

set(CROSSNUMBER_WINDOWS_PROGRAM "" CACHE FILEPATH "The Windows program the smoke tests start under Wine")
set(CROSSNUMBER_WINE_PREFIX "" CACHE PATH "The Wine prefix the smoke tests use")
if(BUILD_TESTING AND CROSSNUMBER_WINDOWS_PROGRAM)
  include(${CMAKE_CURRENT_LIST_DIR}/TestTools.cmake)
  find_package(GTest QUIET)
  find_program(XVFB_PROGRAM Xvfb)
  if(GTest_FOUND AND XVFB_PROGRAM)
    include(GoogleTest)
    add_subdirectory(${CMAKE_SOURCE_DIR}/tests/smoke ${CMAKE_BINARY_DIR}/tests/smoke)
  else()
    crossnumber_missing_test_tool("GoogleTest or Xvfb" "the smoke tests of the Windows program")
  endif()
endif()
