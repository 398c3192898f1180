# SPDX-License-Identifier: BSD-3-Clause
# The fuzz stage against the plug-in table: every plug-in of plugins.tsv
# has its gateway harness in the stage's list (tools/tests.d/50-fuzz.sh
# --list) and seeds in fuzz/corpus/fuzz_NAME; every harness of the list is a
# plug-in's or has its source in fuzz/, and has seeds. Run as `cmake -P` with
#   TABLE       the table plugins.tsv
#   SOURCE_DIR  the project folder
#   BASH        the shell that runs the stage

cmake_minimum_required(VERSION 3.16)  # IN_LIST

function(fail what)
  message(FATAL_ERROR "fuzz stage: ${what}")
endfunction()

execute_process(COMMAND ${BASH} ${SOURCE_DIR}/tools/tests.d/50-fuzz.sh --list
                OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("50-fuzz.sh --list ended with ${status}")
endif()
string(STRIP "${listed}" listed)
string(REPLACE "\n" ";" harnesses "${listed}")

include(${SOURCE_DIR}/cmake/plugin_table.cmake)
dy_parse_plugin_table(${TABLE} ${SOURCE_DIR} table)
set(pluginHarnesses "")
foreach(name ${table_NAMES})
  if(NOT table_${name}_KIND STREQUAL "plugin")
    continue()
  endif()
  list(APPEND pluginHarnesses fuzz_${name})
  if(NOT fuzz_${name} IN_LIST harnesses)
    fail("${name} is a row of plugins.tsv, but fuzz_${name} is not in the stage's list")
  endif()
endforeach()

foreach(harness IN LISTS harnesses)
  if(NOT harness IN_LIST pluginHarnesses AND NOT EXISTS ${SOURCE_DIR}/fuzz/${harness}.cpp)
    fail("${harness} is in the stage's list, but it is no plug-in's and fuzz/${harness}.cpp does not exist")
  endif()
  file(GLOB seeds ${SOURCE_DIR}/fuzz/corpus/${harness}/*)
  if(NOT seeds)
    fail("${harness} has no seeds in fuzz/corpus/${harness} (fuzz/make_corpus.py writes them)")
  endif()
endforeach()
list(LENGTH harnesses count)
message(STATUS "${count} harnesses, every plug-in's among them, each with its seeds")
