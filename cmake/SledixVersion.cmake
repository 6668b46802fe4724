# The project's version is the programs' own (baselib/core/version.cpp), read before project():
# SLEDIX_PROGRAM_VERSION "3.77", SLEDIX_BUILD_NUMBER "29223" (project VERSION 3.77.29223) and
# SLEDIX_VERSION_DATE "2026-04-21", which the package and its changelog take.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/baselib/core/version.cpp SLEDIX_VERSION_LINES
     REGEX "^const (char\\* const (PROGRAM_VERSION|VERSION_DATE)|int BUILD_NUMBER) = ")
if(NOT SLEDIX_VERSION_LINES MATCHES "PROGRAM_VERSION = \"([0-9]+\\.[0-9]+)\"")
  message(FATAL_ERROR "baselib/core/version.cpp names no PROGRAM_VERSION")
endif()
set(SLEDIX_PROGRAM_VERSION ${CMAKE_MATCH_1})
if(NOT SLEDIX_VERSION_LINES MATCHES "BUILD_NUMBER = ([0-9]+)")
  message(FATAL_ERROR "baselib/core/version.cpp names no BUILD_NUMBER")
endif()
set(SLEDIX_BUILD_NUMBER ${CMAKE_MATCH_1})
if(NOT SLEDIX_VERSION_LINES MATCHES "VERSION_DATE = \"([0-9]+-[0-9]+-[0-9]+)\"")
  message(FATAL_ERROR "baselib/core/version.cpp names no VERSION_DATE")
endif()
set(SLEDIX_VERSION_DATE ${CMAKE_MATCH_1})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/baselib/core/version.cpp)
