#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Determinism: the kernel and every numeric step (dyinv1's too) give the same bits in
# repeated calls and in builds at -O0, at -O3, and at -O3 for this machine's
# own instruction set (-march=native) with GCC and with clang, each on the
# kernels' widest instruction-set path and on the baseline one. Each build
# writes its outputs on fixed inputs (fuzz/dump_outputs.cpp) and the files
# must match byte for byte (every NaN written as one pattern). Where the processor has fused multiply-add, the
# native builds must not contain a single FMA instruction, and the same
# build allowed to contract (DY_CONTRACT_CONTROL: -ffp-contract=fast, and
# FMA on the AVX2 path) must give other bits on both paths, which shows that
# the comparison would see an FMA. Then threads: every compiled function of
# the toolbox, built here with build_plugins, and the compiled chains
# through the cascades, at sizes whose calls split, with infinite and NaN
# elements, give the bits (NaNs' included) of one thread for 2, 3, 8 and all
# the cores (tests/octave/check_thread_bits.m; skipped without octave-cli).
# About three minutes.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
jobs=$(nproc 2>/dev/null || echo 2)
out=build-determinism
rm -rf "$out/outputs"
mkdir -p "$out/outputs"

variants=(gcc-O0 gcc-O3 gcc-O3-native clang-O3-native)
for v in "${variants[@]}"; do
  case $v in
    gcc-O0) args=(-DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Debug) ;;
    gcc-O3) args=(-DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release) ;;
    gcc-O3-native) args=(-DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-march=native) ;;
    clang-O3-native) args=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-march=native) ;;
  esac
  cmake -S . -B "$out/$v" "${args[@]}" -DDY_DETERMINISM=ON -DDY_BUILD_TESTS=OFF -DDY_BUILD_BENCH=OFF \
    >"$out/$v.configure.log" 2>&1 || { cat "$out/$v.configure.log"; exit 1; }
  cmake --build "$out/$v" -j"$jobs" --target dy_dump_outputs >"$out/$v.build.log" 2>&1 ||
    { cat "$out/$v.build.log"; exit 1; }
  # Two runs of each build: the same process state is not what makes the bits.
  "$out/$v/fuzz/dy_dump_outputs" "$out/outputs/$v.bin"
  "$out/$v/fuzz/dy_dump_outputs" "$out/outputs/$v.again.bin"
  cmp "$out/outputs/$v.bin" "$out/outputs/$v.again.bin"
  "$out/$v/fuzz/dy_dump_outputs" "$out/outputs/$v-baseline.bin" baseline
done

failed=0
reference=$out/outputs/${variants[0]}.bin
compared=("${variants[@]:1}")
for v in "${variants[@]}"; do compared+=("$v-baseline"); done
for v in "${compared[@]}"; do
  if cmp "$reference" "$out/outputs/$v.bin"; then
    echo "$v: same bits as ${variants[0]} ($(stat -c %s "$reference") bytes)"
  else
    echo "$v: other bits than ${variants[0]}" >&2
    failed=1
  fi
done

if grep -qw fma /proc/cpuinfo; then
  for v in gcc-O3-native clang-O3-native; do
    fused=$(find "$out/$v" -name '*.a' -exec objdump -d {} + | grep -cE '\bv?f(n)?m(add|sub)[0-9]{3}' || true)
    if [ "$fused" -ne 0 ]; then
      echo "$v: $fused fused multiply-add instructions in the numeric code" >&2
      failed=1
    else
      echo "$v: no fused multiply-add instruction in the numeric code"
    fi
  done
  # The control: the same build, each source with its own per-path flags,
  # allowed to contract (DY_CONTRACT_CONTROL) must give other bits on the
  # widest path and on the baseline one.
  control=$out/gcc-O3-native-contract
  cmake -S . -B "$control" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-march=native \
    -DDY_CONTRACT_CONTROL=ON -DDY_DETERMINISM=ON -DDY_BUILD_TESTS=OFF -DDY_BUILD_BENCH=OFF \
    >"$control.configure.log" 2>&1 || { cat "$control.configure.log"; exit 1; }
  cmake --build "$control" -j"$jobs" --target dy_dump_outputs >"$control.build.log" 2>&1 ||
    { cat "$control.build.log"; exit 1; }
  fused=$(find "$control" -name '*.a' -exec objdump -d {} + | grep -cE '\bv?f(n)?m(add|sub)[0-9]{3}' || true)
  if [ "$fused" -eq 0 ]; then
    echo "control: the contracting build holds no fused multiply-add; it cannot show anything" >&2
    failed=1
  fi
  "$control/fuzz/dy_dump_outputs" "$out/outputs/contracting.bin"
  "$control/fuzz/dy_dump_outputs" "$out/outputs/contracting-baseline.bin" baseline
  for path in contracting contracting-baseline; do
    if cmp -s "$reference" "$out/outputs/$path.bin"; then
      echo "control: $path: a build with $fused fused multiply-adds gave the same bits; the inputs cannot tell" >&2
      failed=1
    else
      echo "control: $path: a build with $fused fused multiply-adds gives other bits, as it must"
    fi
  done
else
  echo "this processor has no fused multiply-add; the native builds were compared all the same"
fi

octave=$(command -v octave-cli || true)
if [ -n "$octave" ]; then
  source "$top/tools/tests.d/lib/toolbox.sh"
  rm -rf "$out/toolbox"
  dy_stage_toolbox "$top" "$out/toolbox" "$octave" "$out/toolbox.log" || exit 1
  cores=$(nproc)
  if DY_STAGE_TESTS=$top/tests/octave DY_STAGE_TOOLBOX=$out/toolbox "$octave" --no-gui --norc --no-history --quiet \
      --eval "addpath(getenv('DY_STAGE_TESTS')); addpath(getenv('DY_STAGE_TOOLBOX'));
              f = check_thread_bits([2 3 8 $cores]); printf('%s\n', f{:}); exit(~isempty(f))"; then
    echo "threads: every compiled function gives the bits of one thread for 2, 3, 8 and $cores threads"
  else
    echo "threads: other bits for another thread count" >&2
    failed=1
  fi
else
  echo "threads: skipped (no octave-cli)"
fi
[ "$failed" -eq 0 ] || exit 1
echo "determinism: all builds agree to the bit, and every thread count with one thread"
