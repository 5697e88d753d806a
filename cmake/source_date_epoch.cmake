# SPDX-License-Identifier: MIT
# The release's one time, for every artefact that stores one (the PE time stamp,
# zip entries, the Debian package): midnight UTC of the date of the newest dated
# section of CHANGELOG.md, so that one commit always builds the same bytes.
# Included, it sets KESTRO_SOURCE_DATE_EPOCH; run as a script
# (cmake -P cmake/source_date_epoch.cmake), it prints it.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG.md kestro_dated_headings
     REGEX "^## \\[[^]]+\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
if(NOT kestro_dated_headings)
  message(FATAL_ERROR "CHANGELOG.md has no section \"## [VERSION] - YYYY-MM-DD\"")
endif()
list(GET kestro_dated_headings 0 kestro_newest_heading)   # newest first
string(REGEX REPLACE ".* - " "" kestro_newest_date "${kestro_newest_heading}")
execute_process(COMMAND date -u -d "${kestro_newest_date} 00:00:00" +%s
                OUTPUT_VARIABLE KESTRO_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${KESTRO_SOURCE_DATE_EPOCH}")
else()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG.md)
endif()
