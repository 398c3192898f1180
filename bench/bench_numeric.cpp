// SPDX-License-Identifier: BSD-3-Clause
// The numeric steps and the core, each beside the memory floor of its job:
// the time to read its input once and write its outputs once as plain
// copies of the same bytes. The literal algorithm of the tests runs at the
// small sizes. Every benchmark reports the bytes of its job's floor as
// bytes_per_second, so a step's rate over its floor's rate is the ratio.
//
//   dy_bench [--benchmark_filter=REGEX] [--kernel-path=baseline]

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_data.h"
#include "core/atrous_convolve.h"
#include "core/filters.h"
#include "core/kernel_path.h"
#include "forward1d/decompose1d.h"
#include "forward2d/decompose2d.h"
#include "inverse2d/reconstruct2d.h"
#include "tests/oracle.h"

namespace {

using bench::MatrixSize;

// Row tables for the literal reference, which takes its matrices that way:
// row r holds the N doubles values[r * N ...], each row its own block.
struct Rows {
  // data owns the rows and pointers aims into them, so a copied Rows would still point at the rows
  // of the one it was copied from.
  std::vector<std::vector<double>> data;
  std::vector<double*> pointers;
  Rows(const std::vector<double>& values, int M, int N) : data(M), pointers(M) {
    for (int r = 0; r < M; ++r) {
      data[r].assign(values.begin() + static_cast<std::ptrdiff_t>(r) * N,
                     values.begin() + static_cast<std::ptrdiff_t>(r + 1) * N);
      // Taken only after assign, which allocates the row's block; an earlier pointer would not
      // refer to it.
      pointers[r] = data[r].data();
    }
  }
  // Writes the values back into the existing blocks without allocating, so the pointers stay
  // valid. values must have the M * N layout the constructor read, with the same N, because the
  // row lengths are not checked.
  void refill(const std::vector<double>& values, int N) {
    for (std::size_t r = 0; r < data.size(); ++r)
      std::memcpy(pointers[r], values.data() + r * N, static_cast<std::size_t>(N) * sizeof(double));
  }
};

// To be called after the timing loop, when iterations() holds the final count. The library divides
// the total by the measured time, so a step and its floor must pass the same bytes per iteration
// for their rates to compare.
void setFloorBytes(benchmark::State& state, double bytesPerIteration) {
  state.SetBytesProcessed(static_cast<std::int64_t>(bytesPerIteration) * state.iterations());
}

// Builds names such as decompose1d/65536/j:3, which --benchmark_filter matches against; the
// overload without j serves the floors, whose work does not depend on the scale.
std::string name(const std::string& job, const std::string& size, int j) {
  return job + "/" + size + "/j:" + std::to_string(j);
}
std::string name(const std::string& job, const std::string& size) { return job + "/" + size; }

std::string sizeOf(long long N) { return std::to_string(N); }
std::string sizeOf(const MatrixSize& s) { return std::to_string(s.M) + "x" + std::to_string(s.N); }

// --- the core

void convolveOnce(benchmark::State& state, const double* F, int n, long long N, int j, bool literal) {
  // The same seed as in floorConvolve, so the floor copies the very samples convolved here. Input
  // and output are built before the loop and stay out of the timing.
  const std::vector<double> x = bench::randomDoubles(N, 1);
  std::vector<double> y(N);
  for (auto _ : state) {
    // Tested once per pass, not per sample, so the choice costs next to nothing beside a
    // convolution of N samples.
    if (literal)
      oracleAtrousConvolve(x.data(), F, y.data(), j, static_cast<int>(N), n);
    else
      atrousConvolve(x.data(), F, y.data(), j, static_cast<int>(N), n);
    // Letting the pointer escape and then clobbering memory makes the compiler treat the results
    // as read, so it can't drop the writes or merge passes.
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  // One read and one write of N doubles: for N = 65536 that is 2 * 65536 * 8 = 1048576 bytes a
  // pass.
  setFloorBytes(state, 2.0 * N * sizeof(double));
}

void floorConvolve(benchmark::State& state, long long N) {
  const std::vector<double> x = bench::randomDoubles(N, 1);
  std::vector<double> y(N);
  for (auto _ : state) {
    std::memcpy(y.data(), x.data(), N * sizeof(double));
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  setFloorBytes(state, 2.0 * N * sizeof(double));
}

// --- 1D step

void decompose1dOnce(benchmark::State& state, long long N, int j, bool literal) {
  const std::vector<double> x = bench::randomDoubles(N, 2);
  std::vector<double> lowpass(N), detail(N);
  for (auto _ : state) {
    if (literal)
      oracleDecompose1d(x.data(), lowpass.data(), detail.data(), j, static_cast<int>(N));
    else
      decompose1d(x.data(), lowpass.data(), detail.data(), j, static_cast<int>(N));
    benchmark::DoNotOptimize(lowpass.data());
    benchmark::DoNotOptimize(detail.data());
    benchmark::ClobberMemory();
  }
  // Three streams of N doubles: the input and the two outputs. floorDecompose1d counts the same.
  setFloorBytes(state, 3.0 * N * sizeof(double));
}

// Input read once, both outputs written once.
void floorDecompose1d(benchmark::State& state, long long N) {
  const std::vector<double> x = bench::randomDoubles(N, 2);
  std::vector<double> lowpass(N), detail(N);
  for (auto _ : state) {
    const double* in = x.data();
    double* a = lowpass.data();
    double* b = detail.data();
    // One loop feeds both outputs from a single load; two separate copies would read the input
    // twice and set the floor too high.
    for (long long i = 0; i < N; ++i) {
      const double v = in[i];
      a[i] = v;
      b[i] = v;
    }
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::ClobberMemory();
  }
  setFloorBytes(state, 3.0 * N * sizeof(double));
}

// --- 2D steps

// Where a benchmark matrix holds one NaN, if anywhere: in the middle, or two
// elements from the first row and column.
enum class OneNaN { kNone, kMiddle, kNearBorder };

// Matrices are column-major, element (r, c) at r + c * M. In a 2048 x 2048 matrix kMiddle is
// element (1024, 1024), index 2098176, and kNearBorder is element (2, 2), index 4098. The NaN is
// written after the random fill, so every other element equals that of the finite matrix with the
// same seed. kNearBorder needs at least three rows and three columns.
std::vector<double> benchMatrix(MatrixSize s, std::uint64_t seed, OneNaN nan) {
  std::vector<double> X = bench::randomDoubles(static_cast<std::size_t>(s.M) * s.N, seed);
  const std::size_t M = static_cast<std::size_t>(s.M);
  if (nan == OneNaN::kMiddle) X[M / 2 + (s.N / 2) * M] = std::numeric_limits<double>::quiet_NaN();
  if (nan == OneNaN::kNearBorder) X[2 + 2 * M] = std::numeric_limits<double>::quiet_NaN();
  return X;
}

void decompose2dOnce(benchmark::State& state, MatrixSize s, int j, OneNaN nan) {
  const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
  const std::vector<double> X = benchMatrix(s, 3, nan);
  std::vector<double> lowpass(size), hor(size), ver(size);
  for (auto _ : state) {
    decompose2d(X.data(), lowpass.data(), hor.data(), ver.data(), j, s.M, s.N);
    benchmark::DoNotOptimize(lowpass.data());
    benchmark::ClobberMemory();
  }
  // One input plane and three output planes: at 2048 x 2048, 4 * 4194304 * 8 = 134217728 bytes a
  // pass.
  setFloorBytes(state, 4.0 * size * sizeof(double));
}

void literalDecompose2dOnce(benchmark::State& state, MatrixSize s, int j) {
  const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
  // Draws the same doubles as decompose2dOnce but lays them out by rows: values[1] is element (0,
  // 1) here and (1, 0) in a column-major matrix. The times compare, the output planes do not
  // element by element.
  Rows X(bench::randomDoubles(size, 3), s.M, s.N);
  std::vector<double> lowpass(size), hor(size), ver(size);
  for (auto _ : state) {
    oracleDecompose2d(X.pointers.data(), lowpass.data(), hor.data(), ver.data(), j, s.M, s.N);
    benchmark::DoNotOptimize(lowpass.data());
    benchmark::ClobberMemory();
  }
  setFloorBytes(state, 4.0 * size * sizeof(double));
}

// The input read once, the three planes written once.
void floorDecompose2d(benchmark::State& state, MatrixSize s) {
  const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
  const std::vector<double> X = bench::randomDoubles(size, 3);
  std::vector<double> lowpass(size), hor(size), ver(size);
  for (auto _ : state) {
    const double* in = X.data();
    double* a = lowpass.data();
    double* b = hor.data();
    double* c = ver.data();
    // A single load per element serves all three planes, in step with the four planes counted
    // below.
    for (std::size_t i = 0; i < size; ++i) {
      const double v = in[i];
      a[i] = v;
      b[i] = v;
      c[i] = v;
    }
    benchmark::DoNotOptimize(a);
    benchmark::ClobberMemory();
  }
  setFloorBytes(state, 4.0 * size * sizeof(double));
}

// The NaN, when there is one, is in HOR_DETAIL: the plane whose row frame
// reaches farthest off its taps.
void reconstruct2dOnce(benchmark::State& state, MatrixSize s, int j, OneNaN nan) {
  const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
  // Seeds 4, 5 and 6 are also those of the floor and the literal step, so all three work from the
  // same values; only H can carry the NaN.
  const std::vector<double> L = benchMatrix(s, 4, OneNaN::kNone), H = benchMatrix(s, 5, nan),
                            V = benchMatrix(s, 6, OneNaN::kNone);
  std::vector<double> out(size);
  for (auto _ : state) {
    reconstruct2d(out.data(), L.data(), H.data(), V.data(), j, s.M, s.N);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setFloorBytes(state, 4.0 * size * sizeof(double));
}

// The literal step overwrites its row tables, so each pass gets them anew,
// outside the timing.
void literalReconstruct2dOnce(benchmark::State& state, MatrixSize s, int j) {
  const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
  const std::vector<double> lowpassValues = bench::randomDoubles(size, 4), horValues = bench::randomDoubles(size, 5),
                            verValues = bench::randomDoubles(size, 6);
  Rows L(lowpassValues, s.M, s.N), H(horValues, s.M, s.N), V(verValues, s.M, s.N);
  std::vector<double> out(size);
  for (auto _ : state) {
    // Without the refill a second pass would start from what the first left in the rows.
    // PauseTiming and ResumeTiming have a cost of their own, small only while a pass takes much
    // longer than they do.
    state.PauseTiming();
    L.refill(lowpassValues, s.N);
    H.refill(horValues, s.N);
    V.refill(verValues, s.N);
    state.ResumeTiming();
    oracleReconstruct2d(out.data(), L.pointers.data(), H.pointers.data(), V.pointers.data(), j, s.M, s.N);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setFloorBytes(state, 4.0 * size * sizeof(double));
}

// The three planes read once, the output written once.
void floorReconstruct2d(benchmark::State& state, MatrixSize s) {
  const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
  const std::vector<double> L = bench::randomDoubles(size, 4), H = bench::randomDoubles(size, 5),
                            V = bench::randomDoubles(size, 6);
  std::vector<double> out(size);
  for (auto _ : state) {
    double* o = out.data();
    const double *l = L.data(), *h = H.data(), *v = V.data();
    // Adding all three planes makes each load necessary; a loop that copied just one would let the
    // compiler skip the other two and the floor would count bytes it never read.
    for (std::size_t i = 0; i < size; ++i) o[i] = (h[i] + l[i]) + v[i];
    benchmark::DoNotOptimize(o);
    benchmark::ClobberMemory();
  }
  setFloorBytes(state, 4.0 * size * sizeof(double));
}

// Wall time, because the library's default of the calling thread's CPU time would miss work on
// other threads. With no MinTime set, the library's own minimum applies, which
// --benchmark_min_time can change.
template <class F>
void add(const std::string& benchmarkName, F f) {
  benchmark::RegisterBenchmark(benchmarkName.c_str(), f)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The literal algorithm costs 2^j per sample: only the small sizes.
constexpr long long kLiteral1d = 1 << 16;
// Both sides must equal this, so of matrixSizes only 256 x 256 gets literal rows.
constexpr int kLiteral2d = 256;

// The lambdas capture sizes, scales and flags by value and draw their data only when run, so a
// benchmark that the filter leaves out costs no memory for its arrays.
void registerAll() {
  for (int p = 16; p <= 23; ++p) {
    const long long N = 1LL << p;
    add(name("floor_atrousConvolve", sizeOf(N)), [N](benchmark::State& s) { floorConvolve(s, N); });
    // The 2 is how far five taps reach to each side. At N = 65536 the largest scale is 15, since 2
    // * 2^15 = 65536 just fits, so the scales are 0 ... 6 and 15.
    for (int j : bench::scalesFor(N, 2)) {
      add(name("atrousConvolve_H5", sizeOf(N), j),
          [N, j](benchmark::State& s) { convolveOnce(s, filterH5, 5, N, j, false); });
      if (N == kLiteral1d)
        add(name("literal_atrousConvolve_H5", sizeOf(N), j),
            [N, j](benchmark::State& s) { convolveOnce(s, filterH5, 5, N, j, true); });
    }
    // Seven taps reach 3 to each side, so the largest scale can be one lower: at N = 65536, 3 *
    // 2^14 = 49152 fits and 3 * 2^15 = 98304 does not, which gives 14.
    for (int j : bench::scalesFor(N, 3))
      add(name("atrousConvolve_L7", sizeOf(N), j),
          [N, j](benchmark::State& s) { convolveOnce(s, filterL7, 7, N, j, false); });
  }
  for (int p = 16; p <= 23; ++p) {
    const long long N = 1LL << p;
    add(name("floor_decompose1d", sizeOf(N)), [N](benchmark::State& s) { floorDecompose1d(s, N); });
    for (int j : bench::scalesFor(N, 2)) {
      add(name("decompose1d", sizeOf(N), j), [N, j](benchmark::State& s) { decompose1dOnce(s, N, j, false); });
      if (N == kLiteral1d)
        add(name("literal_decompose1d", sizeOf(N), j), [N, j](benchmark::State& s) { decompose1dOnce(s, N, j, true); });
    }
  }
  // The one-NaN rows are measured at one size: what matters is their time
  // beside the finite matrix's in the same run.
  const auto withOneNaN = [](const MatrixSize& size) { return size.M == 2048 && size.N == 2048; };
  // Each suffix becomes part of the job name, so the finite and the NaN rows of one size and scale
  // stay distinct and can be filtered apart.
  const std::pair<OneNaN, const char*> nanPlaces[] = {{OneNaN::kMiddle, "_oneNaN_middle"},
                                                      {OneNaN::kNearBorder, "_oneNaN_border"}};
  for (const MatrixSize& size : bench::matrixSizes()) {
    // The shorter side sets the limit, so that the reach fits both axes. For 1080 x 1920 and a
    // half width of 2 the largest scale is 9, as 2 * 2^9 = 1024 fits 1080.
    const long long shorter = std::min(size.M, size.N);
    add(name("floor_decompose2d", sizeOf(size)), [size](benchmark::State& s) { floorDecompose2d(s, size); });
    for (int j : bench::scalesFor(shorter, 2)) {
      add(name("decompose2d", sizeOf(size), j),
          [size, j](benchmark::State& s) { decompose2dOnce(s, size, j, OneNaN::kNone); });
      // place = place makes a plain copy because a structured binding can't be captured by name
      // before C++20. suffix needs no capture: it is used up while the name is built.
      if (withOneNaN(size))
        for (const auto& [place, suffix] : nanPlaces)
          add(name(std::string("decompose2d") + suffix, sizeOf(size), j),
              [size, j, place = place](benchmark::State& s) { decompose2dOnce(s, size, j, place); });
      if (size.M == kLiteral2d && size.N == kLiteral2d)
        add(name("literal_decompose2d", sizeOf(size), j),
            [size, j](benchmark::State& s) { literalDecompose2dOnce(s, size, j); });
    }
  }
  for (const MatrixSize& size : bench::matrixSizes()) {
    const long long shorter = std::min(size.M, size.N);
    add(name("floor_reconstruct2d", sizeOf(size)), [size](benchmark::State& s) { floorReconstruct2d(s, size); });
    // With a half width of 3 the 1080 x 1920 matrix stops at scale 8 (3 * 2^8 = 768), and 256 x
    // 256 at 6 (3 * 2^6 = 192), so the latter gets no scale beyond 0 ... 6.
    for (int j : bench::scalesFor(shorter, 3)) {
      add(name("reconstruct2d", sizeOf(size), j),
          [size, j](benchmark::State& s) { reconstruct2dOnce(s, size, j, OneNaN::kNone); });
      if (withOneNaN(size))
        for (const auto& [place, suffix] : nanPlaces)
          add(name(std::string("reconstruct2d") + suffix, sizeOf(size), j),
              [size, j, place = place](benchmark::State& s) { reconstruct2dOnce(s, size, j, place); });
      if (size.M == kLiteral2d && size.N == kLiteral2d)
        add(name("literal_reconstruct2d", sizeOf(size), j),
            [size, j](benchmark::State& s) { literalReconstruct2dOnce(s, size, j); });
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Our own flag first: --kernel-path=baseline or =avx2 measures those loops.
  std::vector<char*> rest;
  // Flags matched here are applied at once and kept from the library; everything else, argv[0]
  // included, moves to rest in its old order, so the program name stays first. A --kernel-path
  // with another value also lands in rest and changes no path.
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--kernel-path=baseline") == 0)
      setKernelPath(KernelPath::kBaseline);
    else if (std::strcmp(argv[i], "--kernel-path=avx2") == 0)
      setKernelPath(KernelPath::kAvx2);
    else
      rest.push_back(argv[i]);
  }
  // Initialize takes the count by pointer and lowers it as it removes the flags it knows, so it
  // needs a variable of its own.
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  // Read after the flag loop so that the output names the path in force, and added before the run
  // because the context is printed ahead of the results.
  benchmark::AddCustomContext("kernel_path", kernelPathName(activeKernelPath()));
  registerAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
