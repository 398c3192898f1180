#!/usr/bin/env bash
# Determinism: the kernel and every numeric step (dyinv1's too) give the same bits in
# repeated calls and in builds at -O0, at -O3, and at -O3 for this machine's
# own instruction set (-march=native) with GCC and with clang, each on the
# kernels' widest instruction-set path and on the baseline one. Each build
# writes its outputs on fixed inputs (fuzz/dump_outputs.cpp) and the files
# must match byte for byte (every NaN written as one pattern). Where the processor has fused multiply-add, the
# native builds must not contain a single FMA instruction, and a build that
# is allowed to contract (-ffp-contract=fast) must give other bits, which
# shows that the comparison would see an FMA. About a minute.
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
  # The control: the same sources allowed to contract must differ.
  sources=(core/*.cpp forward1d/decompose1d.cpp forward2d/decompose2d.cpp inverse2d/reconstruct2d.cpp
    inverse1d/reconstruct1d.cpp)
  if g++ -std=c++17 -O3 -march=native -ffp-contract=fast -I. "${sources[@]}" fuzz/dump_outputs.cpp \
      -o "$out/contracting" 2>"$out/contracting.log"; then
    "$out/contracting" "$out/outputs/contracting.bin" >/dev/null 2>&1 || true
    if cmp -s "$reference" "$out/outputs/contracting.bin"; then
      echo "control: a build with fused multiply-add gave the same bits; the inputs cannot tell" >&2
      failed=1
    else
      echo "control: a build with fused multiply-add gives other bits, as it must"
    fi
  else
    echo "control skipped: the numeric sources do not build on one command line (see $out/contracting.log)"
  fi
else
  echo "this processor has no fused multiply-add; the native builds were compared all the same"
fi
[ "$failed" -eq 0 ] || exit 1
echo "determinism: all builds agree to the bit"
