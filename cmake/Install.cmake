# Installing the program as a desktop program (cmake --install), its checks, and its Debian
# package (cpack, see scripts/package).

include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Icons.cmake)

# The date of the release entry in the AppStream metadata and of the manual page.
set(CROSSNUMBER_RELEASE_DATE 2026-12-24)

set(data_dir ${CMAKE_SOURCE_DIR}/data)
set(desktop_file ${data_dir}/${CROSSNUMBER_APP_ID}.desktop)
set(metainfo_file ${CMAKE_BINARY_DIR}/data/${CROSSNUMBER_APP_ID}.metainfo.xml)
set(manual_page ${CMAKE_BINARY_DIR}/data/crossnumber.6)
configure_file(${data_dir}/${CROSSNUMBER_APP_ID}.metainfo.xml.in ${metainfo_file} @ONLY)
configure_file(${data_dir}/crossnumber.6.in ${manual_page} @ONLY)

install(TARGETS crossnumber RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${desktop_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Manual pages are installed compressed, as Debian's policy asks; -n leaves out the time stamp.
add_custom_command(OUTPUT ${manual_page}.gz
  COMMAND gzip -9 -n -k -f ${manual_page}
  DEPENDS ${manual_page}
  COMMENT "Compressing the manual page")
add_custom_target(manual-page ALL DEPENDS ${manual_page}.gz)
install(FILES ${manual_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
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
  add_test(NAME install.file-list
           COMMAND ${check_script} file-list ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/tests/install/files.txt
                   $<TARGET_FILE:crossnumber>)
  add_test(NAME install.help-write-error COMMAND ${check_script} write-error $<TARGET_FILE:crossnumber>)
  set_tests_properties(install.file-list PROPERTIES RESOURCE_LOCK install-tree)
endif()

# The Debian package: cpack -G DEB in the build folder (scripts/package) writes
# crossnumber_<version>_<architecture>.deb there. Its Depends come from dpkg-shlibdeps: the
# shared libraries the program loads, nothing else.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "Fjordwick Games")
set(CPACK_PACKAGE_CONTACT "Fjordwick Games <crossnumber@fjordwick.games>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "number puzzle: find the hidden numbers of a grid from its totals")
set(CPACK_PACKAGE_DESCRIPTION
  "GLIMMET Crossnumber hides a number from 1 to 9 in every cell of a 5 x 5 grid, no number\n"
  "twice in a row or a column. The sums of the rows and columns are shown, thirteen cells\n"
  "show their numbers, and the player works out what the other twelve hide. Played with\n"
  "the keyboard in a window, in 16 colours at 640 x 480, scaled by whole pixels.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://fjordwick.games/crossnumber/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
