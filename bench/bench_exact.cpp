// SPDX-License-Identifier: BSD-3-Clause
// The exact inverses beside the published ones, on the same planes, in one
// run: whole calls through the test host (dyrec1 beside dyinv1 at 2^22
// samples, dyrec2 beside dyinv2 at 2048 x 2048) and the numeric steps alone.
// Scales 0 ... 6 and two large ones: the largest that the local formulas
// serve (3 * 2^j <= N) and the one above it, which solves every axis as a
// whole. bench/exact_ratios.py turns the JSON output into the ratio table.
//
//   dy_bench_exact --benchmark_format=json | python3 bench/exact_ratios.py

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "exact/reconstruct_exact.h"
#include "inverse1d/reconstruct1d.h"
#include "inverse2d/reconstruct2d.h"
#include "tests/test_host/test_host.h"

namespace {

using testhost::Array;

constexpr int kSignalLength = 1 << 22;
constexpr int kSide = 2048;

std::string plugin(const char* name) { return std::string(DY_PLUGIN_DIR) + "/" + name + ".so"; }

// Each pass is one whole call with a single output requested. A failed call marks the benchmark as
// errored with the host's text and must then leave the loop itself: SkipWithError does not end a
// range-for over the state.
void callEach(benchmark::State& state, const std::string& path, const std::vector<Array>& inputs) {
  for (auto _ : state) {
    testhost::PluginCall call = testhost::callPlugin(path, 1, inputs);
    if (!call.ok) {
      state.SkipWithError((call.message + call.fault).c_str());
      break;
    }
    benchmark::DoNotOptimize(call.outputs.data());
  }
}

// UseRealTime reports wall time; by default the library goes by the calling thread's CPU time,
// which would hide work done on other threads. MinTime(1.0) repeats a body until about a second
// has been measured.
template <class F>
void add(const std::string& name, F f) {
  benchmark::RegisterBenchmark(name.c_str(), f)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
}

// After 0 ... 6 come local and local + 1. For 2048, 3 * 2^9 = 1536 fits and 3 * 2^10 = 3072 does
// not, so they are 9 and 10; for 2^22 they are 20 and 21. Below a length of 384, local would be 6
// or less and repeat a scale, giving two benchmarks the same name.
std::vector<int> scales(int length) {
  std::vector<int> js = {0, 1, 2, 3, 4, 5, 6};
  int local = 0;
  while (3LL << (local + 1) <= length) ++local;
  js.push_back(local);
  js.push_back(local + 1);
  return js;
}

void registerAll() {
  // Static because the lambdas below run only after registerAll has returned, and they name these
  // vectors without capturing them. The call benchmarks get the same values through inputs.
  static const std::vector<double> lowpass1 = bench::randomDoubles(kSignalLength, 21);
  static const std::vector<double> detail1 = bench::randomDoubles(kSignalLength, 22);
  for (int j : scales(kSignalLength)) {
    const std::string size = std::to_string(kSignalLength) + "/j:" + std::to_string(j);
    const std::vector<Array> inputs = {testhost::matrix(1, kSignalLength, lowpass1),
                                       testhost::matrix(1, kSignalLength, detail1), testhost::scalar(j)};
    add("call/dyinv1/" + size, [inputs](benchmark::State& s) { callEach(s, plugin("dyinv1"), inputs); });
    add("call/dyrec1/" + size, [inputs](benchmark::State& s) { callEach(s, plugin("dyrec1"), inputs); });
    // out is made before the loop and its zero fill touches the pages, so the timed passes pay
    // neither for allocation nor for first use of that memory.
    add("step/reconstruct1d/" + size, [j](benchmark::State& s) {
      std::vector<double> out(kSignalLength);
      for (auto _ : s) reconstruct1d(out.data(), lowpass1.data(), detail1.data(), j, kSignalLength);
    });
    add("step/reconstructExact1d/" + size, [j](benchmark::State& s) {
      std::vector<double> out(kSignalLength);
      for (auto _ : s) reconstructExact1d(out.data(), lowpass1.data(), detail1.data(), j, kSignalLength);
    });
  }
  // A constant expression, which lets the step lambdas use count without capturing it.
  const std::size_t count = static_cast<std::size_t>(kSide) * kSide;
  static const std::vector<double> low = bench::randomDoubles(count, 31);
  static const std::vector<double> hor = bench::randomDoubles(count, 32);
  static const std::vector<double> ver = bench::randomDoubles(count, 33);
  for (int j : scales(kSide)) {
    const std::string size = std::to_string(kSide) + "x" + std::to_string(kSide) + "/j:" + std::to_string(j);
    const std::vector<Array> inputs = {testhost::matrix(kSide, kSide, low), testhost::matrix(kSide, kSide, hor),
                                       testhost::matrix(kSide, kSide, ver), testhost::scalar(j)};
    add("call/dyinv2/" + size, [inputs](benchmark::State& s) { callEach(s, plugin("dyinv2"), inputs); });
    add("call/dyrec2/" + size, [inputs](benchmark::State& s) { callEach(s, plugin("dyrec2"), inputs); });
    add("step/reconstruct2d/" + size, [j](benchmark::State& s) {
      std::vector<double> out(count);
      for (auto _ : s) reconstruct2d(out.data(), low.data(), hor.data(), ver.data(), j, kSide, kSide);
    });
    add("step/reconstructExact2d/" + size, [j](benchmark::State& s) {
      std::vector<double> out(count);
      for (auto _ : s) reconstructExact2d(out.data(), low.data(), hor.data(), ver.data(), j, kSide, kSide);
    });
  }
}

}  // namespace

// Registration must precede the run: RunSpecifiedBenchmarks applies the filter to what is
// registered by then.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  registerAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
