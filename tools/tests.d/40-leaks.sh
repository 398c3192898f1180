#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Leaks and memory faults of the plug-ins in a real host and in the test host:
#  1. GNU Octave: ten thousand calls, failing and succeeding in turn, after a
#     warm-up, then ten thousand failing calls of every entry point of the
#     table (the refused calls of the suite's hostile-input table); the
#     resident memory of the Octave process must stay flat.
#  2. GNU Octave under Valgrind's memcheck: the Octave suite (tests/octave)
#     and a script of every kind of call (fuzz/octave/memcheck_calls.m). No
#     invalid read or write and no use of an uninitialised value anywhere,
#     and no definitely lost block taken during a plug-in call (Octave's own
#     known leaks are suppressed in fuzz/octave/octave.supp).
#  3. The gateway tests of the test host (every refusal, every failed
#     allocation in turn, every output the host cannot create; the exact and
#     the tile plug-ins' too) under memcheck, which sees uninitialised reads
#     that the sanitizers do not.
#  4. GNU Octave under a limit of its address space: a dyfwd2 or dyinv2
#     call that runs within half a matrix above its finite input's peak
#     also runs there when the input holds one NaN (fuzz/octave/memory_peak.m).
# About two minutes.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
jobs=$(nproc 2>/dev/null || echo 2)
out=build-leaks
mkdir -p "$out"
octave=(octave-cli --no-history --norc)

# Octave's build of the plug-ins, and the test host's.
bash tools/build-octave "$out/toolbox" >"$out/build-octave.log" 2>&1 || { cat "$out/build-octave.log"; exit 1; }
cmake -S . -B "$out/cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDY_BUILD_BENCH=OFF >"$out/configure.log" 2>&1 ||
  { cat "$out/configure.log"; exit 1; }
cmake --build "$out/cmake" -j"$jobs" --target dy_octave_reference test_gateways test_gateway_exact \
  test_gateway_tiles test_plugin_list >"$out/build.log" 2>&1 ||
  { cat "$out/build.log"; exit 1; }
toolbox=$top/$out/toolbox
# The toolbox's M-files beside the plug-ins, as a user's folder has them
# (the suite calls the cascades over the compiled chains).
mkdir -p "$toolbox/private"
cp toolbox/*.m "$toolbox/"
cp toolbox/private/*.m "$toolbox/private/"
reference=$top/$out/cmake/tests/dy_octave_reference

echo "-- resident memory of Octave over 10000 calls"
"${octave[@]}" --eval "addpath('$top/fuzz/octave'); memory_flat('$toolbox', 10000, 1024);"
echo "-- resident memory of Octave over 10000 failing calls of every entry point (the hostile-input table)"
"${octave[@]}" --eval "addpath('$top/tests/octave'); addpath('$top/fuzz/octave'); memory_failing('$toolbox', 10000, 512);"

echo "-- peak memory of Octave: a call that fits under a limit when finite also fits with one NaN"
# memory_peak PLUGIN M N WITH_NAN [LIMIT_KB]: one call in an Octave of its
# own, its address space limited to LIMIT_KB if given.
memory_peak() {
  local limit=()
  [ $# -gt 4 ] && limit=(prlimit --as=$(($5 * 1024)) --)
  "${limit[@]}" "${octave[@]}" --eval "addpath('$top/fuzz/octave'); memory_peak('$toolbox', '$1', $2, $3, $4)"
}
for shape in "dyfwd2 4194304 1" "dyinv2 4194304 1" "dyfwd2 2048 2048" "dyinv2 2048 2048"; do
  set -- $shape
  finite=$(memory_peak "$1" "$2" "$3" false | awk '/^peak/ { print $2 }')
  limit=$((finite + $2 * $3 * 8 / 1024 / 2))  # kB: half a matrix above the finite call's peak
  for withNaN in false true; do
    if ! memory_peak "$1" "$2" "$3" "$withNaN" "$limit" >"$out/memory-peak.log" 2>&1; then
      cat "$out/memory-peak.log"
      echo "$1 on $2 x $3 (one NaN: $withNaN) does not run within $limit kB of address space" >&2
      exit 1
    fi
  done
  echo "   $1 $2 x $3: finite and with one NaN, both within $limit kB (the finite call's peak: $finite kB)"
done

# Records of a memcheck log that are faults of ours: any invalid access or
# use of an uninitialised value, and any definitely lost block allocated
# inside a plug-in call: below Octave's call_mex for a MEX file, below the
# DEFUN_DLD function (Fdyfwd2, Fcascade_dyfwd2, ...) or the adapter
# (OctaveCall) for a native entry point. Prints them; exits 1 if any.
faults_in() {
  sed 's/^==[0-9]*== \{0,1\}//' "$1" | awk '
    BEGIN { RS = "" }
    /^(Invalid (read|write|free)|Mismatched free|Conditional jump|Use of uninitialised|Syscall param|Source and destination overlap)/ { print; print ""; n++ }
    /definitely lost in loss record/ && /call_mex|mexFunction|OctaveCall|F(dy|cascade_)[a-z0-9_]*\(/ { print; print ""; n++ }
    END { exit n > 0 }'
}

memcheck=(valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite --keep-debuginfo=yes
          --num-callers=40 --suppressions="$top/fuzz/octave/octave.supp")
failed=0
run_memcheck() {
  local name=$1
  shift
  echo "-- memcheck: $name"
  if ! "${memcheck[@]}" --log-file="$out/memcheck-$name.log" "$@" >"$out/memcheck-$name.out" 2>&1; then
    tail -20 "$out/memcheck-$name.out"
    echo "$name: the run itself failed" >&2
    failed=1
  fi
  if ! faults_in "$out/memcheck-$name.log"; then
    echo "$name: memcheck found faults (log: $out/memcheck-$name.log)" >&2
    failed=1
  else
    grep -E 'ERROR SUMMARY|definitely lost:' "$out/memcheck-$name.log" | sed 's/^==[0-9]*== */   /'
    echo "   none of them in a plug-in call"
  fi
}

# The step plug-ins of the table (its rows of SUITE steps), then all of
# them, as Octave cells of names.
steps=$(awk -F '\t' '!/^#/ && $2 == "plugin" && $8 == "steps" { print "\x27" $1 "\x27" }' plugins.tsv | paste -sd, -)
plugins=$(awk -F '\t' '!/^#/ && $2 == "plugin" { print "\x27" $1 "\x27" }' plugins.tsv | paste -sd, -)
# plugins_cascades runs the old M-file loops beside the chains, hundreds of
# interpreted calls that take Valgrind tens of minutes; memcheck_calls makes
# the chains' calls itself.
run_memcheck octave-suite "${octave[@]}" --eval \
  "addpath('$top/tests/octave'); exit(run_octave_suite('$toolbox', '$reference', {$steps}, {$plugins}, {'plugins_cascades'}) > 0)"
run_memcheck octave-calls "${octave[@]}" --eval "addpath('$top/tests/octave'); addpath('$top/fuzz/octave'); memcheck_calls('$toolbox', 3);"
# The test host counts the heap by replacing the allocation functions of its
# executable: memcheck must leave those to it and watch glibc's beneath.
memcheck+=(--soname-synonyms=somalloc=nouserintercepts --errors-for-leak-kinds=definite --error-exitcode=99)
run_memcheck test-host-gateways "$out/cmake/tests/test_gateways"
run_memcheck test-host-exact-gateways "$out/cmake/tests/test_gateway_exact"
run_memcheck test-host-tile-gateways "$out/cmake/tests/test_gateway_tiles"
run_memcheck plugin-list "$out/cmake/tests/test_plugin_list"

[ "$failed" -eq 0 ] || exit 1
echo "leaks and memory faults: none"
