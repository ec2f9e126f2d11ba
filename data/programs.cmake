# The two programs as hosts/core/programs.hpp declares them, read from it, so that the build, the
# pages and the hosts all take them from that one place: ORCHARD_PROGRAMS (their names, in order)
# and for each ORCHARD_PROGRAM_<name>_TITLE, _CLASS and _KEYTABLE (the program's table of keys,
# as flow/keys.hpp names it).
set(ORCHARD_PROGRAMS)
file(READ ${CMAKE_CURRENT_LIST_DIR}/../hosts/core/programs.hpp header)
string(REGEX MATCHALL "\\{\"[^\"]+\", \"[^\"]+\", \"[^\"]+\",[ \n]*replay::KeyTable::[A-Z_]+\\}" rows "${header}")
foreach(row IN LISTS rows)
  string(REGEX MATCH "\\{\"([^\"]+)\", \"([^\"]+)\", \"([^\"]+)\",[ \n]*replay::KeyTable::([A-Z_]+)\\}" _ "${row}")
  set(name ${CMAKE_MATCH_1})
  list(APPEND ORCHARD_PROGRAMS ${name})
  set(ORCHARD_PROGRAM_${name}_TITLE "${CMAKE_MATCH_2}")
  set(ORCHARD_PROGRAM_${name}_CLASS "${CMAKE_MATCH_3}")
  if(CMAKE_MATCH_4 STREQUAL "LOWER_CASE")
    set(ORCHARD_PROGRAM_${name}_KEYTABLE LOWERCASEKEYS)
  else()
    set(ORCHARD_PROGRAM_${name}_KEYTABLE EITHERCASEKEYS)
  endif()
endforeach()
if(NOT ORCHARD_PROGRAMS)
  message(FATAL_ERROR "hosts/core/programs.hpp declares no program this build can read")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/../hosts/core/programs.hpp)
