# Installing the program as a desktop program (cmake --install) and its checks. The Debian
# package (debian/, scripts/package) installs through these rules too.

include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Icons.cmake)

# The program's folder under the prefix: bin by default, games where a distribution keeps
# its games apart (Debian's /usr/games). The menu entry then names the program by its full
# path, since such a folder may be missing from the desktop session's search path.
set(CROSSNUMBER_GAMES_DIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Folder under the prefix for the program")
if(CROSSNUMBER_GAMES_DIR STREQUAL CMAKE_INSTALL_BINDIR)
  set(CROSSNUMBER_DESKTOP_EXEC crossnumber)
else()
  cmake_path(ABSOLUTE_PATH CROSSNUMBER_GAMES_DIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} OUTPUT_VARIABLE games_path)
  set(CROSSNUMBER_DESKTOP_EXEC ${games_path}/crossnumber)
endif()

set(data_dir ${CMAKE_SOURCE_DIR}/data)
set(desktop_file ${CMAKE_BINARY_DIR}/data/${CROSSNUMBER_APP_ID}.desktop)
set(metainfo_file ${CMAKE_BINARY_DIR}/data/${CROSSNUMBER_APP_ID}.metainfo.xml)
set(manual_page ${CMAKE_BINARY_DIR}/data/crossnumber.6)
configure_file(${data_dir}/crossnumber.desktop.in ${desktop_file} @ONLY)
configure_file(${data_dir}/${CROSSNUMBER_APP_ID}.metainfo.xml.in ${metainfo_file} @ONLY)
configure_file(${data_dir}/crossnumber.6.in ${manual_page} @ONLY)

install(TARGETS crossnumber RUNTIME DESTINATION ${CROSSNUMBER_GAMES_DIR})
install(FILES ${desktop_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Manual pages are installed compressed, as Debian's policy asks; -n leaves out the time stamp.
add_custom_command(OUTPUT ${manual_page}.gz
  COMMAND gzip -9 -n -k -f ${manual_page}
  DEPENDS ${manual_page}
  COMMENT "Compressing the manual page")
add_custom_target(manual-page ALL DEPENDS ${manual_page}.gz)
# Building the program builds every file installed with it (the icons come with the window
# host), so that cmake --install works after a build of the program alone, as scripts/play's.
add_dependencies(crossnumber manual-page)
install(FILES ${manual_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The copyright file names every licence in the program: its own and the embedded font's.
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CROSSNUMBER_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Checks of the installed files, with the tools a desktop uses to read them.
if(BUILD_TESTING)
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  find_program(APPSTREAMCLI appstreamcli)
  find_program(GROFF groff)
  set(check_script ${CMAKE_SOURCE_DIR}/tests/install/check.sh)
  if(DESKTOP_FILE_VALIDATE)
    add_test(NAME install.desktop-entry COMMAND ${check_script} silent ${DESKTOP_FILE_VALIDATE} ${desktop_file})
  else()
    crossnumber_missing_test_tool(desktop-file-validate "the check of the desktop entry")
  endif()
  if(APPSTREAMCLI)
    add_test(NAME install.metainfo COMMAND ${check_script} appstream ${APPSTREAMCLI} ${metainfo_file})
  else()
    crossnumber_missing_test_tool(appstreamcli "the check of the metainfo")
  endif()
  if(GROFF)
    add_test(NAME install.manual-page COMMAND ${check_script} silent ${GROFF} -man -ww -z ${manual_page})
  else()
    crossnumber_missing_test_tool(groff "the check of the manual page")
  endif()
  add_test(NAME install.manual-page-name COMMAND ${check_script} manual-name ${manual_page})
  add_test(NAME install.file-list
           COMMAND ${check_script} file-list ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/tests/install/files.txt
                   $<TARGET_FILE:crossnumber>)
  add_test(NAME install.help-write-error COMMAND ${check_script} write-error $<TARGET_FILE:crossnumber>)
  set_tests_properties(install.file-list PROPERTIES RESOURCE_LOCK install-tree)
endif()
