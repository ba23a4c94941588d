# The unit and screen tests, one program defined once for every build that runs them: natively,
# for Windows under Wine and for wasm32 under node. It holds every tests/*_test.cpp; a test that
# includes the window host's headers only where the window host is built. GoogleTest's
# GTest::gtest and GTest::gtest_main must be there.

# crossnumber_unit_test_program(<target> [SUPPORT_LINKS <libraries>...]): the test program, and
# its support library crossnumber_test_support (the headless runs, the screen reader, the
# reference pictures) with the SUPPORT_LINKS (the PNG library, where failed screens are saved).
function(crossnumber_unit_test_program target)
  cmake_parse_arguments(PARSE_ARGV 1 unit "" "" "SUPPORT_LINKS")
  set(test_dir ${PROJECT_SOURCE_DIR}/tests)
  file(GLOB support_sources CONFIGURE_DEPENDS ${test_dir}/support/*.cpp)
  add_library(crossnumber_test_support STATIC ${support_sources})
  target_link_libraries(crossnumber_test_support PUBLIC crossnumber_game_on_headless GTest::gtest ${unit_SUPPORT_LINKS})
  target_include_directories(crossnumber_test_support PUBLIC ${test_dir})

  file(GLOB test_sources CONFIGURE_DEPENDS ${test_dir}/*_test.cpp)
  if(NOT TARGET crossnumber_sdl)
    foreach(source IN LISTS test_sources)
      file(STRINGS ${source} window_host_includes REGEX "^#include \"hosts/sdl/")
      if(window_host_includes)
        list(REMOVE_ITEM test_sources ${source})
      endif()
    endforeach()
  endif()
  add_executable(${target} ${test_sources})
  target_link_libraries(${target} PRIVATE crossnumber_test_support GTest::gtest_main)
  if(TARGET crossnumber_sdl)
    target_link_libraries(${target} PRIVATE crossnumber_sdl)
  endif()
  target_compile_definitions(${target} PRIVATE CROSSNUMBER_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
endfunction()
