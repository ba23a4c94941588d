# Installing the program as a desktop program, and its Debian package.

include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Icons.cmake)
