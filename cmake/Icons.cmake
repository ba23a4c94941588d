# The program's icons, rendered at build time from the title screen's art by the headless host,
# and the window icon compiled into the window host.

find_package(PNG REQUIRED)

# PNG files through libpng, for the icon renderer, the screen renderer and the tests.
add_library(crossnumber_png STATIC ${CMAKE_SOURCE_DIR}/tools/PngFile.cpp)
target_include_directories(crossnumber_png PUBLIC ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(crossnumber_png PUBLIC PNG::PNG)

add_executable(render_icons ${CMAKE_SOURCE_DIR}/tools/render_icons.cpp)
target_link_libraries(render_icons PRIVATE crossnumber_core crossnumber_png)

set(CROSSNUMBER_ICON_SIZES 16 22 24 32 48 64 128 192 256 512)
set(CROSSNUMBER_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(CROSSNUMBER_WINDOW_ICON_HEADER ${CMAKE_BINARY_DIR}/generated/WindowIconPixels.h)

set(icon_files ${CROSSNUMBER_ICON_DIR}/hicolor/scalable/apps/${CROSSNUMBER_APP_ID}.svg
  ${CROSSNUMBER_ICON_DIR}/maskable-192.png ${CROSSNUMBER_ICON_DIR}/maskable-512.png)
foreach(size IN LISTS CROSSNUMBER_ICON_SIZES)
  list(APPEND icon_files ${CROSSNUMBER_ICON_DIR}/hicolor/${size}x${size}/apps/${CROSSNUMBER_APP_ID}.png)
endforeach()

add_custom_command(
  OUTPUT ${icon_files} ${CROSSNUMBER_WINDOW_ICON_HEADER}
  COMMAND render_icons ${CROSSNUMBER_ICON_DIR} ${CROSSNUMBER_WINDOW_ICON_HEADER} ${CROSSNUMBER_APP_ID} ${CROSSNUMBER_ICON_SIZES}
  DEPENDS render_icons
  COMMENT "Rendering the icons")
add_custom_target(icons ALL DEPENDS ${icon_files} ${CROSSNUMBER_WINDOW_ICON_HEADER})

# The window host includes the generated header.
add_dependencies(crossnumber_sdl icons)
target_include_directories(crossnumber_sdl PRIVATE ${CMAKE_BINARY_DIR}/generated)
