# The Emscripten toolchain of the web and wasm-tests presets: the one that comes with the
# installed Emscripten, found through em-config (scripts/setup web installs it).
find_program(CROSSNUMBER_EM_CONFIG em-config)
if(NOT CROSSNUMBER_EM_CONFIG)
  message(FATAL_ERROR "Emscripten's em-config not found: scripts/setup web installs Emscripten")
endif()
execute_process(COMMAND ${CROSSNUMBER_EM_CONFIG} EMSCRIPTEN_ROOT
                OUTPUT_VARIABLE crossnumber_emscripten_root OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE crossnumber_em_config_status)
if(NOT crossnumber_em_config_status EQUAL 0 OR NOT EXISTS ${crossnumber_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
  message(FATAL_ERROR "em-config names no Emscripten with a CMake toolchain ('${crossnumber_emscripten_root}')")
endif()
include(${crossnumber_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
