# SPDX-License-Identifier: BSD-3-Clause
# The table plugins.tsv as it stands, read by the reader that the build
# uses (cmake/plugin_table.cmake), which refuses a row of the wrong shape or
# one that names a file the project folder does not hold. Run as `cmake -P`
# with
#   TABLE          the table                SOURCE_DIR  the project folder
#   STRING_TABLES  the folder of the string tables the build wrote from it
# Every plug-in's resource script and dy_entry100.h there carry the row's
# string 100, and its gateway passes DY_ENTRY100 to DY_STRING_TABLE.

cmake_minimum_required(VERSION 3.16)  # IN_LIST

function(fail what)
  message(FATAL_ERROR "plug-in table: ${what}")
endfunction()

include(${SOURCE_DIR}/cmake/plugin_table.cmake)
dy_parse_plugin_table(${TABLE} ${SOURCE_DIR} table)
if(NOT table_NAMES)
  fail("${TABLE} has no rows")
endif()

set(plugins "")
foreach(name ${table_NAMES})
  if(NOT table_${name}_KIND STREQUAL "plugin")
    continue()
  endif()
  list(APPEND plugins ${name})
  set(entry100 "${table_${name}_ENTRY100}")
  set(dir ${STRING_TABLES}/${name})
  foreach(file ${name}.rc dy_entry100.h)
    if(NOT EXISTS ${dir}/${file})
      fail("${name}: the build wrote no ${dir}/${file} (configure again after editing the table)")
    endif()
  endforeach()
  file(READ ${dir}/${name}.rc script)
  string(FIND "${script}" "\n  100 \"${entry100}\"\n  101 \"not inlined\"\n" at)
  if(at EQUAL -1)
    fail("${dir}/${name}.rc lacks string 100 \"${entry100}\" of the row")
  endif()
  file(READ ${dir}/dy_entry100.h header)
  string(FIND "${header}" "\n#define DY_ENTRY100 \"${entry100}\"\n" at)
  if(at EQUAL -1)
    fail("${dir}/dy_entry100.h does not define DY_ENTRY100 as \"${entry100}\"")
  endif()
  set(gateway ${table_${name}_FOLDER}/${table_${name}_GATEWAY})
  file(READ ${SOURCE_DIR}/${gateway} text)
  string(FIND "${text}" "DY_STRING_TABLE(DY_ENTRY100)" fromRow)
  if(fromRow EQUAL -1)
    fail("${gateway} does not declare DY_STRING_TABLE(DY_ENTRY100)")
  endif()
endforeach()
message(STATUS "plug-in table: ${table_NAMES} read; the string tables of ${plugins} are the rows'")
