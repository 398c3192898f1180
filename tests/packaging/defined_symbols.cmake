# SPDX-License-Identifier: BSD-3-Clause
# Included by the packaging checks (run as `cmake -P`): the names of the
# dynamic symbols that FILE defines, as binutils' nm (NM) lists them, in
# ${out}; a failure of nm ends the check with its message.
function(dy_defined_symbols out file)
  execute_process(COMMAND ${NM} -D --defined-only ${file}
                  OUTPUT_VARIABLE symbols ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${file}: nm failed: ${errors}")
  endif()
  string(REGEX REPLACE "\n$" "" symbols "${symbols}")
  string(REPLACE "\n" ";" lines "${symbols}")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^.* " "" symbol "${line}")
    list(APPEND names "${symbol}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()
