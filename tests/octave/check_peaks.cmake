# SPDX-License-Identifier: BSD-3-Clause
# Peak resident memory of dydenoise2 (default and 'lsq') and dyedges2 (E
# only) on an N-by-N input, each over an idle Octave that holds the input
# and in an Octave of its own (tests/octave/peak_case.m): dydenoise2 at most
# DENOISE times the input's bytes, 'lsq' at most LSQ times the default's
# peak, dyedges2 at most EDGES times the input.
#   cmake -DOCTAVE=... -DTESTS=... -DTOOLBOX=... -DN=... -DDENOISE=... -DLSQ=... -DEDGES=... -P check_peaks.cmake
# The calls run on two threads: each thread a call starts costs a fixed few
# hundred kilobytes (its stack and the C library's heap of its own), which
# at all cores would stand beside what the measure is about, the memory that
# grows with the input.
set(ENV{DY_NUM_THREADS} 2)
foreach(what denoise lsq edges)
  execute_process(COMMAND ${OCTAVE} --no-gui --no-window-system --no-history --norc --quiet --eval
                          "addpath('${TESTS}'); addpath('${TOOLBOX}'); peak_case('${what}', ${N}, 'rand');"
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  message(STATUS "${output}")
  if(errors MATCHES "peak_case:noProc|no /proc/self/status")
    message(STATUS "skipped: resident memory cannot be read on this system")
    return()
  endif()
  if(NOT status EQUAL 0 OR NOT output MATCHES "peak +[0-9.]+ MiB +([0-9.]+) x input")
    message(FATAL_ERROR "${what}: the measurement failed (status ${status}): ${output} ${errors}")
  endif()
  set(ratio_${what} ${CMAKE_MATCH_1})
endforeach()
set(failures "")
if(ratio_denoise GREATER DENOISE)
  string(APPEND failures "dydenoise2 peaks at ${ratio_denoise}x the input (at most ${DENOISE}x); ")
endif()
# peak_case prints two decimals: the ratio of the two peaks in thousandths
string(REPLACE "." "" lsq_cents "${ratio_lsq}")
string(REPLACE "." "" denoise_cents "${ratio_denoise}")
math(EXPR lsq_over_default "1000 * ${lsq_cents} / ${denoise_cents}")
math(EXPR lsq_permille "${LSQ} * 1000")
if(lsq_over_default GREATER lsq_permille)
  string(APPEND failures "'lsq' peaks at ${ratio_lsq}x the input, ${lsq_over_default}/1000 of the default's (at most ${LSQ}); ")
endif()
if(ratio_edges GREATER EDGES)
  string(APPEND failures "dyedges2 (E only) peaks at ${ratio_edges}x the input (at most ${EDGES}x); ")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "peaks over the input: dydenoise2 ${ratio_denoise}x, 'lsq' ${ratio_lsq}x (${lsq_over_default}/1000 of the default's), dyedges2 ${ratio_edges}x")
