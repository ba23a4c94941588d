# The Windows program, cross-built with MinGW-w64: the core and the window host on SDL2 built
# by scripts/windows-sdl2, all linked statically, so that crossnumber.exe needs no DLL beyond
# Windows' own. The tools the build runs (the icon renderer) are built for the build machine
# first, in host-tools/. With testing on, the core's tests run under Wine through ctest.

set(CROSSNUMBER_SDL2_PREFIX ${CMAKE_BINARY_DIR}/sdl2/install CACHE PATH "SDL2 built for Windows")
if(NOT EXISTS ${CROSSNUMBER_SDL2_PREFIX}/lib/cmake/SDL2/SDL2Config.cmake)
  message(FATAL_ERROR "No SDL2 for Windows in ${CROSSNUMBER_SDL2_PREFIX}: "
                      "scripts/windows-sdl2 builds it (scripts/build windows runs it)")
endif()
set(SDL2_DIR ${CROSSNUMBER_SDL2_PREFIX}/lib/cmake/SDL2)
find_package(SDL2 CONFIG REQUIRED)

enable_language(RC)
# The C and C++ runtimes and winpthreads inside the program, not beside it as DLLs.
add_link_options(-static)

set(wine_prefix ${CMAKE_BINARY_DIR}/wine)
# The window smoke tests have a Wine prefix of their own: a prefix's Wine server keeps the display
# it first met for its desktop, and the unit tests meet none.
set(wine_smoke_prefix ${CMAKE_BINARY_DIR}/wine-smoke)
set(windows_program ${CMAKE_BINARY_DIR}/crossnumber.exe)

# ------------------------------------------------------------------ tools for the build machine

include(ExternalProject)
set(host_tools_dir ${CMAKE_BINARY_DIR}/host-tools)
ExternalProject_Add(host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${host_tools_dir}
  CMAKE_ARGS -DCROSSNUMBER_HOST_TOOLS_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=${BUILD_TESTING}
             -DCROSSNUMBER_WERROR=${CROSSNUMBER_WERROR}
             -DCROSSNUMBER_WINDOWS_PROGRAM=${windows_program} -DCROSSNUMBER_WINE_PREFIX=${wine_smoke_prefix}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${host_tools_dir}/render_icons ${host_tools_dir}/write_ico)

# ------------------------------------------------------------------ icons

set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(generated_dir ${CMAKE_BINARY_DIR}/generated)
set(window_icon_header ${generated_dir}/WindowIconPixels.h)
set(program_icon ${generated_dir}/crossnumber.ico)
# The sizes Windows shows: small and large icons at every usual display scale, and Explorer's views.
set(windows_icon_sizes 16 20 24 32 40 48 64 96 128 256)
set(icon_pictures)
foreach(size IN LISTS windows_icon_sizes)
  list(APPEND icon_pictures ${icon_dir}/hicolor/${size}x${size}/apps/${CROSSNUMBER_APP_ID}.png)
endforeach()
add_custom_command(
  OUTPUT ${icon_pictures} ${window_icon_header} ${program_icon}
  COMMAND ${host_tools_dir}/render_icons ${icon_dir} ${window_icon_header} ${CROSSNUMBER_APP_ID} ${windows_icon_sizes}
  COMMAND ${host_tools_dir}/write_ico ${program_icon} ${icon_pictures}
  DEPENDS host_tools ${host_tools_dir}/render_icons ${host_tools_dir}/write_ico
  COMMENT "Rendering the icons")
add_custom_target(icons ALL DEPENDS ${icon_pictures} ${window_icon_header} ${program_icon})

# ------------------------------------------------------------------ the window host and the program

file(GLOB SDL_SOURCES CONFIGURE_DEPENDS src/hosts/sdl/*.cpp src/hosts/sdl/windows/*.cpp)
# Their Windows versions are in src/hosts/sdl/windows.
list(FILTER SDL_SOURCES EXCLUDE REGEX "/hosts/sdl/(QuitSignals|X11ErrorFilter|X11Window)\\.cpp$")
crossnumber_layer(crossnumber_sdl hosts/sdl SOURCES ${SDL_SOURCES}
                  LINKS crossnumber_host_core crossnumber_machine crossnumber_pictures SDL2::SDL2-static)
target_compile_definitions(crossnumber_sdl PUBLIC CROSSNUMBER_VERSION="${PROJECT_VERSION}")
add_dependencies(crossnumber_sdl icons)
target_include_directories(crossnumber_sdl PRIVATE ${generated_dir})

# The icon, the version and the manifest (DPI awareness) as resources of the program.
set(resource_dir ${CMAKE_SOURCE_DIR}/src/hosts/sdl/windows)
set(CROSSNUMBER_PROGRAM_ICON ${program_icon})
set(CROSSNUMBER_MANIFEST ${generated_dir}/crossnumber.manifest)
configure_file(${resource_dir}/crossnumber.manifest.in ${CROSSNUMBER_MANIFEST} @ONLY)
configure_file(${resource_dir}/crossnumber.rc.in ${generated_dir}/crossnumber.rc @ONLY)
set_source_files_properties(${generated_dir}/crossnumber.rc PROPERTIES
  OBJECT_DEPENDS "${program_icon};${CROSSNUMBER_MANIFEST}")

# A program of the window subsystem: no console of its own (it borrows the one it started from).
add_executable(crossnumber WIN32 src/main.cpp ${generated_dir}/crossnumber.rc)
target_link_libraries(crossnumber PRIVATE crossnumber_game_run crossnumber_sdl SDL2::SDL2main)
set_target_properties(crossnumber PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# ------------------------------------------------------------------ the zip

set(zip_name crossnumber-${PROJECT_VERSION}-win64)
set(zip_file ${CMAKE_BINARY_DIR}/${zip_name}.zip)
set(zip_stage ${CMAKE_BINARY_DIR}/zip/${zip_name})
set(to_crlf ${CMAKE_SOURCE_DIR}/cmake/WithCrlf.cmake)
configure_file(${resource_dir}/README.txt.in ${CMAKE_BINARY_DIR}/zip/README.txt @ONLY)
# The licences of what the program contains: the game, SDL2, and the GCC and MinGW-w64 runtimes
# (Debian's copyright files of the compiler and of MinGW-w64, with the GCC Runtime Library
# Exception and the winpthreads licence).
set(zip_texts
  "${CMAKE_BINARY_DIR}/zip/README.txt=README.txt"
  "${CMAKE_SOURCE_DIR}/LICENSE=LICENSE.txt"
  "${CROSSNUMBER_SDL2_PREFIX}/LICENSE-SDL2.txt=licenses/SDL2.txt"
  "/usr/share/doc/gcc-mingw-w64-base/copyright=licenses/GCC-runtime.txt"
  "/usr/share/doc/mingw-w64-common/copyright=licenses/MinGW-w64-runtime-and-winpthreads.txt")
set(zip_commands)
set(zip_inputs)
foreach(entry IN LISTS zip_texts)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 from)
  list(GET parts 1 to)
  list(APPEND zip_inputs ${from})
  list(APPEND zip_commands COMMAND ${CMAKE_COMMAND} -DIN=${from} -DOUT=${zip_stage}/${to} -P ${to_crlf})
endforeach()
add_custom_command(
  OUTPUT ${zip_file}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_stage} ${zip_file}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_stage}/licenses
  COMMAND ${CMAKE_STRIP} -o ${zip_stage}/crossnumber.exe $<TARGET_FILE:crossnumber>
  ${zip_commands}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${zip_file} --format=zip ${zip_name}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/zip
  DEPENDS crossnumber ${zip_inputs} ${to_crlf}
  COMMENT "Packing ${zip_name}.zip")
add_custom_target(windows-zip DEPENDS ${zip_file})

# ------------------------------------------------------------------ tests under Wine

if(BUILD_TESTING)
  add_subdirectory(tests/windows)
endif()
