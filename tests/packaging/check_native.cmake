# The packaging of one native entry point, run as `cmake -P` with
#   NATIVE  the NAME.oct file    NAME  its function's name    NM  the binutils' nm
# Its only defined dynamic symbol is the installer Octave looks up, G and
# the function's name.
execute_process(COMMAND ${NM} -D --defined-only ${NATIVE}
                OUTPUT_VARIABLE symbols ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NATIVE}: nm failed: ${errors}")
endif()
string(REGEX REPLACE "\n$" "" symbols "${symbols}")
string(REPLACE "\n" ";" lines "${symbols}")
set(names "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* " "" symbol "${line}")
  list(APPEND names "${symbol}")
endforeach()
if(NOT names STREQUAL "G${NAME}")
  message(FATAL_ERROR "${NATIVE}: defined dynamic symbols are [${names}], want only G${NAME}")
endif()
