# SPDX-License-Identifier: BSD-3-Clause
# test_blocks (tests/octave/test_blocks.m) on the toolbox folder TOOLBOX, in
# an Octave whose input is at end of file and which is stopped after
# LIMIT seconds: a block that waits for a key or a figure window fails the
# test instead of holding it.
#   cmake -DOCTAVE=... -DTESTS=... -DTOOLBOX=... -DLIMIT=... -P run_blocks.cmake
execute_process(COMMAND ${OCTAVE} --no-gui --no-window-system --no-history --norc --quiet
                        --eval "addpath('${TESTS}'); addpath('${TOOLBOX}'); test_blocks"
                INPUT_FILE /dev/null
                TIMEOUT ${LIMIT}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "test_blocks on ${TOOLBOX}: ${status}")
endif()
