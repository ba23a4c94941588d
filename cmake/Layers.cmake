# The program's libraries, one a folder of src/, linked only along the arrows of
# docs/architecture.md. A library's include path holds only its own folder, and linking a
# library brings that library's folder along: an include of a folder the library does not link
# fails to compile. Each folder is seen through a link of its own in the build folder
# (<build>/layers/<folder>/<folder> -> src/<folder>), so that "machine/Host.h" is found only
# where the machine library is linked.

# The include root through which a folder of src/ (e.g. "game", "hosts/sdl") is seen.
function(crossnumber_layer_include_root folder out)
  string(REPLACE "/" "-" name ${folder})
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  set(link ${root}/${folder})
  set(target_folder ${PROJECT_SOURCE_DIR}/src/${folder})
  # Made again when the sources have moved since (a build folder copied along, say).
  set(current "")
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
  endif()
  if(NOT current STREQUAL target_folder)
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(REMOVE ${link})
    file(CREATE_LINK ${target_folder} ${link} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# crossnumber_layer(<target> <folder> [SOURCES <files>...] [LINKS <libraries>...])
# A static library of the folder's .cpp files (or the SOURCES given), which includes its own
# folder and links, publicly, the LINKS: the libraries its arrows point to.
function(crossnumber_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 layer "" "" "SOURCES;LINKS")
  if(NOT layer_SOURCES)
    file(GLOB layer_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  endif()
  crossnumber_layer_include_root(${folder} root)
  add_library(${target} STATIC ${layer_SOURCES})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${layer_LINKS})
  set_property(GLOBAL APPEND PROPERTY CROSSNUMBER_LAYERS ${target})
endfunction()

# Compile options for every library of the program, and (PUBLIC) for what links them: the
# page's and the wasm32 tests' exceptions, for instance, which every layer must be built with.
function(crossnumber_layers_compile_options)
  get_property(layers GLOBAL PROPERTY CROSSNUMBER_LAYERS)
  foreach(layer IN LISTS layers)
    target_compile_options(${layer} ${ARGN})
  endforeach()
endfunction()
