# SPDX-License-Identifier: BSD-3-Clause
# The packaging of one plug-in, run as `cmake -P` with
#   PLUGIN   the shared library      NM, READELF  the binutils to read it with
#   RC       its resource script     ENTRY100     the text of string 100
# Its only defined dynamic symbol is mexFunction; its .dystrings section and
# its resource script each hold the string table (language 1033, 100 and 101).

function(fail what)
  message(FATAL_ERROR "${PLUGIN}: ${what}")
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/defined_symbols.cmake)
dy_defined_symbols(names ${PLUGIN})
if(NOT names STREQUAL "mexFunction")
  fail("defined dynamic symbols are [${names}], want only mexFunction")
endif()

execute_process(COMMAND ${READELF} -p .dystrings ${PLUGIN}
                OUTPUT_VARIABLE dump ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  fail("readelf -p .dystrings failed: ${errors}")
endif()
# Each entry is one string of the section: "]  " before it, the line's end after.
foreach(entry "LANGUAGE 1033" "100 ${ENTRY100}" "101 not inlined")
  string(FIND "${dump}" "]  ${entry}\n" at)
  if(at EQUAL -1)
    fail("section .dystrings lacks the string \"${entry}\":\n${dump}")
  endif()
endforeach()
string(REGEX MATCHALL "\\[ *[0-9a-f]+\\]" strings "${dump}")
list(LENGTH strings count)
if(NOT count EQUAL 3)
  fail("section .dystrings holds ${count} strings, want 3:\n${dump}")
endif()

file(READ ${RC} script)
string(REPLACE "." "\\." entry100Pattern "${ENTRY100}")
foreach(pattern
        "\nLANGUAGE 0x09, 0x01[ \t]*(//[^\n]*)?\n"
        "\nSTRINGTABLE\nBEGIN\n  100 \"${entry100Pattern}\"\n  101 \"not inlined\"\nEND\n")
  if(NOT script MATCHES "${pattern}")
    fail("${RC} does not match ${pattern}")
  endif()
endforeach()
