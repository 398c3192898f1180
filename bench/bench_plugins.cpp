// SPDX-License-Identifier: BSD-3-Clause
// Whole plug-in calls through the test host (tests/test_host), beside the
// host's floor: dyfloor, which creates the same outputs and does nothing
// else. A plug-in's own cost is its call minus the floor's.
//
//   dy_bench_plugins [--benchmark_filter=REGEX]

#include <benchmark/benchmark.h>

#include <limits>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "tests/test_host/test_host.h"

namespace {

using bench::MatrixSize;
using testhost::Array;

std::string plugin(const char* name) { return std::string(DY_PLUGIN_DIR) + "/" + name + ".so"; }

// nlhs is the number of outputs requested. A plug-in and its floor must get the same nlhs and
// inputs, or the difference of their times is not the plug-in's own cost. After a failure the
// break is needed, as SkipWithError does not leave the loop.
void callEach(benchmark::State& state, const std::string& path, int nlhs, const std::vector<Array>& inputs) {
  for (auto _ : state) {
    testhost::PluginCall call = testhost::callPlugin(path, nlhs, inputs);
    if (!call.ok) {
      state.SkipWithError((call.message + call.fault).c_str());
      break;
    }
    benchmark::DoNotOptimize(call.outputs.data());
  }
}

template <class F>
void add(const std::string& name, F f) {
  benchmark::RegisterBenchmark(name.c_str(), f)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The input arrays are drawn here, during registration, and held by the lambdas until they run, so
// even a filtered run first builds them all.
void registerAll() {
  for (int p : {16, 20, 22}) {
    const std::size_t N = std::size_t{1} << p;
    for (int j : {0, 3, 6}) {
      const std::string size = std::to_string(N) + "/j:" + std::to_string(j);
      const std::vector<Array> inputs = {testhost::matrix(1, N, bench::randomDoubles(N, 7)), testhost::scalar(j)};
      add("dyfwd1/" + size, [inputs](benchmark::State& s) { callEach(s, plugin("dyfwd1"), 2, inputs); });
      // Two inputs and two outputs make dyfloor take its signal case and create 1 x N outputs.
      add("floor_dyfwd1/" + size, [inputs](benchmark::State& s) { callEach(s, plugin("dyfloor"), 2, inputs); });
    }
  }
  for (const MatrixSize& m : bench::matrixSizes()) {
    // Of matrixSizes this drops only 4096 x 4096.
    if (m.M > 2048) continue;  // the host copies every array: keep its memory bounded
    const std::size_t count = static_cast<std::size_t>(m.M) * m.N;
    for (int j : {0, 3, 6}) {
      const std::string size = std::to_string(m.M) + "x" + std::to_string(m.N) + "/j:" + std::to_string(j);
      const std::vector<Array> forward = {testhost::matrix(m.M, m.N, bench::randomDoubles(count, 8)),
                                          testhost::scalar(j)};
      const std::vector<Array> inverse = {testhost::matrix(m.M, m.N, bench::randomDoubles(count, 9)),
                                          testhost::matrix(m.M, m.N, bench::randomDoubles(count, 10)),
                                          testhost::matrix(m.M, m.N, bench::randomDoubles(count, 11)),
                                          testhost::scalar(j)};
      add("dyfwd2/" + size, [forward](benchmark::State& s) { callEach(s, plugin("dyfwd2"), 3, forward); });
      add("floor_dyfwd2/" + size, [forward](benchmark::State& s) { callEach(s, plugin("dyfloor"), 3, forward); });
      add("dyinv2/" + size, [inverse](benchmark::State& s) { callEach(s, plugin("dyinv2"), 1, inverse); });
      add("floor_dyinv2/" + size, [inverse](benchmark::State& s) { callEach(s, plugin("dyfloor"), 1, inverse); });
      // The rest of the loop body is for 2048 x 2048 alone; other sizes go on to the next scale.
      if (m.M != 2048 || m.N != 2048) continue;
      // The same calls with one NaN in the middle of the first input.
      std::vector<Array> forwardNaN = forward, inverseNaN = inverse;
      // With 2048 x 2048, count / 2 = 2097152 starts column 1024 and M / 2 adds 1024 rows, so the
      // NaN is element (1024, 1024). It goes into copies, which leaves the finite inputs as they
      // were.
      forwardNaN[0].real[count / 2 + m.M / 2] = std::numeric_limits<double>::quiet_NaN();
      inverseNaN[0].real[count / 2 + m.M / 2] = std::numeric_limits<double>::quiet_NaN();
      // No floor is registered for the NaN inputs: dyfloor reads only the dimensions, so the
      // finite floors of the same size serve here too.
      add("dyfwd2_oneNaN/" + size, [forwardNaN](benchmark::State& s) { callEach(s, plugin("dyfwd2"), 3, forwardNaN); });
      add("dyinv2_oneNaN/" + size, [inverseNaN](benchmark::State& s) { callEach(s, plugin("dyinv2"), 1, inverseNaN); });
    }
  }
}

}  // namespace

// Initialize removes the library's own flags first; the filter they set then selects among the
// benchmarks registerAll has added.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  registerAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
