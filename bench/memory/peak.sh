#!/bin/sh
# SPDX-License-Identifier: BSD-3-Clause
# Peak resident memory of dydenoise2 (default and 'lsq') and dyedges2 (E
# only) over an idle Octave that holds the input, each case in a fresh
# octave-cli (VmHWM is process-wide). Usage:
#   bench/memory/peak.sh TOOLBOX [SIZE ...]
# TOOLBOX is a built toolbox folder (e.g. build/octave-toolbox); sizes
# default to 1024 2048. The measurement is tests/octave/peak_case.m; ctest
# runs it at one size only (toolbox_memory_peaks, tests/octave/check_peaks.cmake).
set -eu
tests=$(cd "$(dirname "$0")/../../tests/octave" && pwd)
toolbox=$(cd "$1" && pwd)
shift
sizes=${*:-1024 2048}
for n in $sizes; do
  for kind in rand photo; do
    for what in denoise lsq edges; do
      octave-cli --no-gui --norc --quiet --eval \
        "addpath('$toolbox'); addpath('$tests'); peak_case('$what', $n, '$kind');"
    done
  done
done
