# The release's version and date as cmake/Version.cmake reads them from the newest entry of a
# changelog, over a table of entries: days below 10 with and without their leading zero, every
# month's name, an older entry below, and entries it must refuse.
#   cmake -DVERSION_SCRIPT=cmake/Version.cmake -DWORK=FOLDER -P tests/release_date_test.cmake

cmake_policy(SET CMP0007 NEW)  # a case's empty fields stay fields

set(heading "crossnumber (1.4.2-3) unstable\; urgency=medium\n\n  * A change.\n\n")
set(older "\ncrossnumber (1.4.1-1) unstable\; urgency=medium\n\n  * Before.\n\n -- Fjordwick Games <crossnumber@fjordwick.games>  Sat, 30 Nov 2024 09:00:00 +0000\n")
# Each case: its name, the trailer's date ("" for no trailer), and the date expected ("" when
# the changelog must be refused).
set(cases
  "a day of two digits|Thu, 24 Dec 2026 12:00:00 +0000|2026-12-24"
  "the first of the month with its zero|Fri, 01 Jan 2027 00:00:00 +0000|2027-01-01"
  "a day below 10 without its zero|Mon, 5 Feb 2029 23:59:59 +0100|2029-02-05"
  "the ninth|Sun, 09 Sep 2029 12:00:00 -0700|2029-09-09"
  "the tenth|Wed, 10 Oct 2029 12:00:00 +0000|2029-10-10"
  "March|Thu, 31 Mar 2033 12:00:00 +0000|2033-03-31"
  "April|Sat, 30 Apr 2033 12:00:00 +0000|2033-04-30"
  "May|Sun, 1 May 2033 12:00:00 +0000|2033-05-01"
  "June|Wed, 15 Jun 2033 12:00:00 +0000|2033-06-15"
  "July|Fri, 08 Jul 2033 12:00:00 +0000|2033-07-08"
  "August|Mon, 22 Aug 2033 12:00:00 +0000|2033-08-22"
  "November|Tue, 29 Nov 2033 12:00:00 +0000|2033-11-29"
  "a month that is none|Thu, 24 Foo 2026 12:00:00 +0000|"
  "no trailer||")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 date)
  list(GET fields 2 expected)
  set(changelog "${WORK}/changelog")
  if(date STREQUAL "")
    file(WRITE ${changelog} "${heading}")
  else()
    file(WRITE ${changelog} "${heading} -- Fjordwick Games <crossnumber@fjordwick.games>  ${date}\n${older}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DCROSSNUMBER_CHANGELOG=${changelog} -P ${VERSION_SCRIPT}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE printed)
  string(STRIP "${printed}" printed)
  if(expected STREQUAL "")
    if(status EQUAL 0)
      string(APPEND failures "  ${name}: read as '${printed}' instead of refused\n")
    endif()
  elseif(NOT status EQUAL 0 OR NOT printed STREQUAL "1.4.2 ${expected}")
    string(APPEND failures "  ${name} (${date}): '${printed}' instead of '1.4.2 ${expected}'\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "release dates read wrongly:\n${failures}")
endif()
