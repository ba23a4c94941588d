# The fuzz targets: one for every fuzz/*_fuzzer.cpp. The fuzz preset builds them with libFuzzer's
# driver (fuzz/CMakeLists.txt); the ordinary test build makes each a program that replays its
# committed corpus (tests/CMakeLists.txt); scripts/fuzz runs the same files' targets.
file(GLOB crossnumber_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_fuzzer.cpp)
set(CROSSNUMBER_FUZZ_TARGETS)
foreach(source IN LISTS crossnumber_fuzz_sources)
  get_filename_component(fuzzer ${source} NAME_WE)
  list(APPEND CROSSNUMBER_FUZZ_TARGETS ${fuzzer})
endforeach()

# crossnumber_fuzz_program(<target> <fuzzer> <checks library> [more sources...]): the fuzzer's
# file as a program on the checks library. The input target also takes the window host's key
# translation, which needs only SDL's headers (its key codes), not the library.
function(crossnumber_fuzz_program target fuzzer checks)
  add_executable(${target} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${fuzzer}.cpp ${ARGN})
  target_link_libraries(${target} PRIVATE ${checks})
  if(fuzzer STREQUAL "input_fuzzer")
    crossnumber_layer_include_root(hosts/sdl sdl_root)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/hosts/sdl/KeyTranslation.cpp)
    target_include_directories(${target} PRIVATE ${sdl_root} ${SDL2_INCLUDE_DIRS})
  endif()
endfunction()
