# The release's version and date, read from the newest entry of debian/changelog so that the
# program's --version, the AppStream release, the manual page and the Debian package agree.
# Sets CROSSNUMBER_RELEASE_VERSION (the upstream part, without the Debian revision) and
# CROSSNUMBER_RELEASE_DATE (YYYY-MM-DD). CROSSNUMBER_CHANGELOG names another changelog to read;
# run on its own (cmake [-DCROSSNUMBER_CHANGELOG=FILE] -P cmake/Version.cmake) it prints both.

cmake_policy(SET CMP0007 NEW)  # run on its own: the changelog's empty lines stay lines
if(NOT CROSSNUMBER_CHANGELOG)
  set(CROSSNUMBER_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
endif()
file(STRINGS ${CROSSNUMBER_CHANGELOG} changelog_lines)
list(GET changelog_lines 0 heading)
if(NOT heading MATCHES "^crossnumber \\(([0-9][0-9.]*)(-[0-9A-Za-z.+~]+)?\\) ")
  message(FATAL_ERROR "debian/changelog: no version in its first line: ${heading}")
endif()
set(CROSSNUMBER_RELEASE_VERSION ${CMAKE_MATCH_1})

# The first trailer line, " -- Name <address>  Thu, 24 Dec 2026 12:00:00 +0000", dates the entry.
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day ${CMAKE_MATCH_1})
    set(month_name ${CMAKE_MATCH_2})
    set(year ${CMAKE_MATCH_3})
    break()
  endif()
endforeach()
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND month_names "${month_name}" month_index)
if(NOT DEFINED year OR month_index LESS 0)
  message(FATAL_ERROR "debian/changelog: no date in the newest entry's trailer line")
endif()
math(EXPR month "${month_index} + 1")
foreach(part IN ITEMS day month)
  string(LENGTH "${${part}}" length)
  if(length EQUAL 1)
    set(${part} 0${${part}})
  endif()
endforeach()
set(CROSSNUMBER_RELEASE_DATE ${year}-${month}-${day})
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  message(NOTICE "${CROSSNUMBER_RELEASE_VERSION} ${CROSSNUMBER_RELEASE_DATE}")
elseif(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CROSSNUMBER_CHANGELOG})
endif()
