# SPDX-License-Identifier: BSD-3-Clause
# The reader of plugins.tsv, the table of the compiled functions (its head
# says what a row holds). cmake/plugin.cmake builds the rows it reads; the
# `cmake -P` checks of the table include this file too, so that every reader
# in CMake parses the rows alike (toolbox/build_plugins.m reads the same
# lines with fgetl).

set(DY_PLUGIN_TABLE_FIELDS NAME KIND FOLDER LIBRARY GATEWAY ENTRY100 HELP SUITE SOURCES)

# The rows of the table file path, each refused where it breaks the format
# or names a file that sourceDir does not hold, into the variables of the
# caller's scope
#   ${prefix}_NAMES          the names, in the order of the rows
#   ${prefix}_NAME_FIELD     each field of the row NAME (FIELD one of
#                            DY_PLUGIN_TABLE_FIELDS but NAME; SOURCES a list)
function(dy_parse_plugin_table path sourceDir prefix)
  file(READ ${path} text)
  # Comments emptied, their lines kept, so that a refusal names the line.
  string(REGEX REPLACE "(^|\n)#[^\n]*" "\\1" text "${text}")
  if(text MATCHES ";")
    message(FATAL_ERROR "${path}: a ; in the table (CMake reads it as a list separator)")
  endif()
  string(REPLACE "\n" ";" lines "${text}")
  list(LENGTH DY_PLUGIN_TABLE_FIELDS fieldCount)
  set(names "")
  set(lineNumber 0)
  foreach(line IN LISTS lines)
    math(EXPR lineNumber "${lineNumber} + 1")
    string(REGEX REPLACE "\r$" "" line "${line}")
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    set(where "${path}:${lineNumber}")
    string(REPLACE "\t" ";" fields "${line}")
    list(LENGTH fields count)
    if(NOT count EQUAL fieldCount)
      message(FATAL_ERROR "${where}: ${count} fields apart by tabs, want ${fieldCount} (${DY_PLUGIN_TABLE_FIELDS})")
    endif()
    set(index 0)
    foreach(field ${DY_PLUGIN_TABLE_FIELDS})
      list(GET fields ${index} value)
      if(value STREQUAL "")
        message(FATAL_ERROR "${where}: the field ${field} is empty (- where it does not apply)")
      endif()
      set(row_${field} "${value}")
      math(EXPR index "${index} + 1")
    endforeach()
    set(name ${row_NAME})
    if(NOT name MATCHES "^[A-Za-z][A-Za-z0-9_]*$")
      message(FATAL_ERROR "${where}: ${name} is no function name")
    endif()
    if(name IN_LIST names)
      message(FATAL_ERROR "${where}: ${name} has two rows")
    endif()
    if(row_KIND STREQUAL "plugin")
      if(NOT row_SUITE MATCHES "^(steps|own)$")
        message(FATAL_ERROR "${where}: ${name}: SUITE is steps or own, not ${row_SUITE}")
      endif()
      # The text goes between the quotes of a resource script and of a C++ literal.
      if(row_ENTRY100 STREQUAL "-" OR row_ENTRY100 MATCHES "[\"\\\\@]")
        message(FATAL_ERROR "${where}: ${name}: ENTRY100 is a text without quotes, backslashes or @, not ${row_ENTRY100}")
      endif()
    elseif(row_KIND STREQUAL "chain")
      if(NOT row_ENTRY100 STREQUAL "-" OR NOT row_SUITE STREQUAL "-")
        message(FATAL_ERROR "${where}: the chain ${name} has no ENTRY100 and no SUITE (-)")
      endif()
    else()
      message(FATAL_ERROR "${where}: ${name}: KIND is plugin or chain, not ${row_KIND}")
    endif()
    string(REPLACE " " ";" row_SOURCES "${row_SOURCES}")
    list(REMOVE_ITEM row_SOURCES "")
    foreach(file ${row_FOLDER}/${row_GATEWAY} ${row_HELP} ${row_SOURCES})
      if(NOT EXISTS ${sourceDir}/${file})
        message(FATAL_ERROR "${where}: ${name}: ${file} does not exist")
      endif()
    endforeach()
    list(APPEND names ${name})
    foreach(field ${DY_PLUGIN_TABLE_FIELDS})
      set(${prefix}_${name}_${field} "${row_${field}}" PARENT_SCOPE)
    endforeach()
  endforeach()
  set(${prefix}_NAMES "${names}" PARENT_SCOPE)
endfunction()

# The string table of the plug-in name as the build writes it from the row's
# entry100 into the folder dir: the resource script dir/name.rc of Windows
# builds and the header dir/dy_entry100.h that host/string_table.h reads
# (DY_ENTRY100, the text of string 100 for the gateway's DY_STRING_TABLE).
# toolbox/build_plugins.m writes the same two files.
function(dy_write_string_table dir name entry100)
  file(CONFIGURE OUTPUT ${dir}/${name}.rc CONTENT
"// String table of the ${name} plug-in (Windows builds), from its row of plugins.tsv.
LANGUAGE 0x09, 0x01  // 1033, English (United States)

STRINGTABLE
BEGIN
  100 \"${entry100}\"
  101 \"not inlined\"
END
" @ONLY)
  file(CONFIGURE OUTPUT ${dir}/dy_entry100.h CONTENT
"#pragma once
// String 100 of the ${name} plug-in, from its row of plugins.tsv.
#define DY_ENTRY100 \"${entry100}\"
" @ONLY)
endfunction()
