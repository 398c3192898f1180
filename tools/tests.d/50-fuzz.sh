#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Bounded fuzz campaign: builds the libFuzzer harnesses of fuzz/ with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, then runs every harness at
# the same time, each for DY_FUZZ_SECONDS (60 by default) from its seed corpus
# in fuzz/corpus/. Fails on any finding; the input that caused it is kept in
# build-fuzz/findings/. About 1.5 minutes in all on a machine of 8 cores or
# more (the harnesses then run side by side), a little more on fewer.
#
# A longer campaign is the same script with a longer time, e.g. an hour:
#   DY_FUZZ_SECONDS=3600 bash tools/tests.d/50-fuzz.sh
# DY_FUZZ_BUILD names another build folder, so that a long campaign can run
# beside the usual one.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
seconds=${DY_FUZZ_SECONDS:-60}
build=${DY_FUZZ_BUILD:-build-fuzz}
harnesses=(fuzz_kernel fuzz_decompose1d fuzz_decompose2d fuzz_reconstruct2d fuzz_reconstruct1d fuzz_tiles fuzz_exact fuzz_edges)
# One gateway harness per plug-in of the table, SUITE own rows included
# (fuzz/CMakeLists.txt builds them from it).
for name in $(awk -F '\t' '!/^#/ && $2 == "plugin" { print $1 }' plugins.tsv); do harnesses+=("fuzz_$name"); done
# DY_FUZZ_HARNESSES="fuzz_kernel fuzz_dyfwd2" runs only those.
[ -n "${DY_FUZZ_HARNESSES:-}" ] && read -r -a harnesses <<<"$DY_FUZZ_HARNESSES"
# --list prints the harnesses, one a line, and runs nothing (the test
# fuzz_stage_table holds the list against the plug-in table).
if [ "${1:-}" = --list ]; then
  printf '%s\n' "${harnesses[@]}"
  exit 0
fi

mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDY_SANITIZE=ON -DDY_FUZZ=ON -DDY_BUILD_TESTS=ON -DDY_BUILD_BENCH=OFF >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target "${harnesses[@]}"

rm -rf "$build/findings" "$build/fuzz-logs"
mkdir -p "$build/findings" "$build/fuzz-logs"
pids=()
for h in "${harnesses[@]}"; do
  # The campaign's own corpus grows from the seeds; the seeds stay as they are.
  work="$build/corpus-work/$h"
  mkdir -p "$work"
  cp -n fuzz/corpus/"$h"/* "$work"/ 2>/dev/null || true
  "$build/fuzzers/$h" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$h-" "$work" >"$build/fuzz-logs/$h.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!harnesses[@]}"; do
  h=${harnesses[$i]}
  if wait "${pids[$i]}"; then status=clean; else status=FINDING; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-logs/$h.log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build/fuzz-logs/$h.log")
  printf '%-20s %-8s %10s executions %7s per second\n' "$h" "$status" "${runs:-?}" "${rate:-?}"
  if [ "$status" != clean ]; then
    grep -E -A30 'FINDING|ERROR|runtime error' "$build/fuzz-logs/$h.log" | head -60 || tail -40 "$build/fuzz-logs/$h.log"
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "fuzzing found faults; inputs kept in $build/findings/" >&2
  exit 1
fi
echo "fuzz campaign of ${seconds} s per harness: no finding"
