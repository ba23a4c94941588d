# The icon renderer and the PNG library it writes with; built for the machine that builds, also
# when the program is cross-built for another system.

find_package(PNG REQUIRED)

# PNG files through libpng, for the icon renderer, the screen renderer and the tests.
add_library(crossnumber_png STATIC ${CMAKE_SOURCE_DIR}/tools/PngFile.cpp)
target_include_directories(crossnumber_png PUBLIC ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(crossnumber_png PUBLIC PNG::PNG)

add_executable(render_icons ${CMAKE_SOURCE_DIR}/tools/render_icons.cpp)
target_link_libraries(render_icons PRIVATE crossnumber_game_on_headless crossnumber_png)
