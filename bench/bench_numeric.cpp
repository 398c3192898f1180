// The numeric steps and the core, each beside the memory floor of its job:
// the time to read its input once and write its outputs once as plain
// copies of the same bytes. The literal algorithm of the tests runs at the
// small sizes. Every benchmark reports the bytes of its job's floor as
// bytes_per_second, so a step's rate over its floor's rate is the ratio.
//
//   dy_bench [--benchmark_filter=REGEX] [--kernel-path=baseline]

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "bench/block_copy.h"
#include "core/atrous_convolve.h"
#include "core/filters.h"
#include "core/kernel_path.h"
#include "core/row_table.h"
#include "forward1d/decompose1d.h"
#include "forward2d/decompose2d.h"
#include "inverse2d/reconstruct2d.h"
#include "tests/oracle.h"

namespace {

using bench::MatrixSize;

// Row tables over one contiguous block, as the gateways' copies are read.
struct Rows {
  std::vector<std::vector<double>> data;
  std::vector<double*> pointers;
  Rows(const std::vector<double>& values, int M, int N) : data(M), pointers(M) {
    for (int r = 0; r < M; ++r) {
      data[r].assign(values.begin() + static_cast<std::ptrdiff_t>(r) * N,
                     values.begin() + static_cast<std::ptrdiff_t>(r + 1) * N);
      pointers[r] = data[r].data();
    }
  }
  void refill(const std::vector<double>& values, int N) {
    for (std::size_t r = 0; r < data.size(); ++r)
      std::memcpy(pointers[r], values.data() + r * N, static_cast<std::size_t>(N) * sizeof(double));
  }
};

void setFloorBytes(benchmark::State& state, double bytesPerIteration) {
  state.SetBytesProcessed(static_cast<std::int64_t>(bytesPerIteration) * state.iterations());
}

std::string name(const std::string& job, const std::string& size, int j) {
  return job + "/" + size + "/j:" + std::to_string(j);
}
std::string name(const std::string& job, const std::string& size) { return job + "/" + size; }

std::string sizeOf(long long N) { return std::to_string(N); }
std::string sizeOf(const MatrixSize& s) { return std::to_string(s.M) + "x" + std::to_string(s.N); }

// --- the core

void convolveOnce(benchmark::State& state, const double* F, int n, long long N, int j, bool literal) {
  const std::vector<double> x = bench::randomDoubles(N, 1);
  std::vector<double> y(N);
  for (auto _ : state) {
    if (literal)
      oracleAtrousConvolve(x.data(), F, y.data(), j, static_cast<int>(N), n);
    else
      atrousConvolve(x.data(), F, y.data(), j, static_cast<int>(N), n);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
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

// --- 2D forward step

void decompose2dOnce(benchmark::State& state, MatrixSize s, int j, bool literal) {
  const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
  Rows X(bench::randomDoubles(size, 3), s.M, s.N);
  std::vector<double> lowpass(size), hor(size), ver(size);
  for (auto _ : state) {
    if (literal)
      oracleDecompose2d(X.pointers.data(), lowpass.data(), hor.data(), ver.data(), j, s.M, s.N);
    else
      decompose2d(X.pointers.data(), lowpass.data(), hor.data(), ver.data(), j, s.M, s.N);
    benchmark::DoNotOptimize(lowpass.data());
    benchmark::ClobberMemory();
  }
  setFloorBytes(state, 4.0 * size * sizeof(double));
}

// The route the plug-in takes: straight from the host's column-major array.
void decompose2dColumnMajorOnce(benchmark::State& state, MatrixSize s, int j) {
  const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
  const std::vector<double> X = bench::randomDoubles(size, 3);
  std::vector<double> lowpass(size), hor(size), ver(size);
  for (auto _ : state) {
    decompose2dColumnMajor(X.data(), lowpass.data(), hor.data(), ver.data(), j, s.M, s.N);
    benchmark::DoNotOptimize(lowpass.data());
    benchmark::ClobberMemory();
  }
  setFloorBytes(state, 4.0 * size * sizeof(double));
}

// The input read once, the three planes written once.
void floorDecompose2d(benchmark::State& state, MatrixSize s) {
  const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
  Rows X(bench::randomDoubles(size, 3), s.M, s.N);
  std::vector<double> lowpass(size), hor(size), ver(size);
  for (auto _ : state) {
    double* a = lowpass.data();
    double* b = hor.data();
    double* c = ver.data();
    for (int r = 0; r < s.M; ++r) {
      const double* in = X.pointers[r];
      const std::size_t base = static_cast<std::size_t>(r) * s.N;
      for (int i = 0; i < s.N; ++i) {
        const double v = in[i];
        a[base + i] = v;
        b[base + i] = v;
        c[base + i] = v;
      }
    }
    benchmark::DoNotOptimize(a);
    benchmark::ClobberMemory();
  }
  setFloorBytes(state, 4.0 * size * sizeof(double));
}

// --- 2D inverse step (it overwrites its planes, so each pass gets them anew,
// outside the timing)

void reconstruct2dOnce(benchmark::State& state, MatrixSize s, int j, bool literal) {
  const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
  const std::vector<double> lowpassValues = bench::randomDoubles(size, 4), horValues = bench::randomDoubles(size, 5),
                            verValues = bench::randomDoubles(size, 6);
  Rows L(lowpassValues, s.M, s.N), H(horValues, s.M, s.N), V(verValues, s.M, s.N);
  std::vector<double> out(size);
  for (auto _ : state) {
    state.PauseTiming();
    L.refill(lowpassValues, s.N);
    H.refill(horValues, s.N);
    V.refill(verValues, s.N);
    state.ResumeTiming();
    if (literal)
      oracleReconstruct2d(out.data(), L.pointers.data(), H.pointers.data(), V.pointers.data(), j, s.M, s.N);
    else
      reconstruct2d(out.data(), L.pointers.data(), H.pointers.data(), V.pointers.data(), j, s.M, s.N);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setFloorBytes(state, 4.0 * size * sizeof(double));
}

// The route the plug-in takes: the planes read where the host holds them.
void reconstruct2dColumnMajorOnce(benchmark::State& state, MatrixSize s, int j) {
  const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
  const std::vector<double> L = bench::randomDoubles(size, 4), H = bench::randomDoubles(size, 5),
                            V = bench::randomDoubles(size, 6);
  std::vector<double> out(size);
  for (auto _ : state) {
    reconstruct2dColumnMajor(out.data(), L.data(), H.data(), V.data(), j, s.M, s.N);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setFloorBytes(state, 4.0 * size * sizeof(double));
}

// The three planes read once, the output written once.
void floorReconstruct2d(benchmark::State& state, MatrixSize s) {
  const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
  Rows L(bench::randomDoubles(size, 4), s.M, s.N), H(bench::randomDoubles(size, 5), s.M, s.N),
      V(bench::randomDoubles(size, 6), s.M, s.N);
  std::vector<double> out(size);
  for (auto _ : state) {
    double* o = out.data();
    for (int r = 0; r < s.M; ++r) {
      const double *l = L.pointers[r], *h = H.pointers[r], *v = V.pointers[r];
      const std::size_t base = static_cast<std::size_t>(r) * s.N;
      for (int i = 0; i < s.N; ++i) o[base + i] = (h[i] + l[i]) + v[i];
    }
    benchmark::DoNotOptimize(o);
    benchmark::ClobberMemory();
  }
  setFloorBytes(state, 4.0 * size * sizeof(double));
}

// The gateways' copy of a host matrix into a row table (outside the numeric
// steps, inside every 2D call), beside a plain copy of the same bytes.
void rowTableFill(benchmark::State& state, MatrixSize s) {
  const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
  const std::vector<double> values = bench::randomDoubles(size, 12);
  for (auto _ : state) {
    RowTable table(s.M, s.N);
    table.fillFromColumnMajor(values.data());
    benchmark::DoNotOptimize(table.rows());
    benchmark::ClobberMemory();
  }
  setFloorBytes(state, 2.0 * size * sizeof(double));
}

// The fill alone, into a table taken once: without the first touch of the
// fresh pages that a new table brings.
void rowTableRefill(benchmark::State& state, MatrixSize s) {
  const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
  const std::vector<double> values = bench::randomDoubles(size, 12);
  RowTable table(s.M, s.N);
  for (auto _ : state) {
    table.fillFromColumnMajor(values.data());
    benchmark::DoNotOptimize(table.rows());
    benchmark::ClobberMemory();
  }
  setFloorBytes(state, 2.0 * size * sizeof(double));
}

// The same copy a block of columns at a time (bench/block_copy.h).
void rowTableBlockFill(benchmark::State& state, MatrixSize s) {
  const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
  const std::vector<double> values = bench::randomDoubles(size, 12);
  for (auto _ : state) {
    RowTable table(s.M, s.N);
    copyColumnMajorIntoRows(values.data(), table.rows(), s.M, s.N);
    benchmark::DoNotOptimize(table.rows());
    benchmark::ClobberMemory();
  }
  setFloorBytes(state, 2.0 * size * sizeof(double));
}

void floorRowTableFill(benchmark::State& state, MatrixSize s) {
  const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
  const std::vector<double> values = bench::randomDoubles(size, 12);
  std::vector<double> copy(size);
  for (auto _ : state) {
    std::memcpy(copy.data(), values.data(), size * sizeof(double));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  setFloorBytes(state, 2.0 * size * sizeof(double));
}

// reconstruct2d also leaves each plane filtered in its row table: the three
// planes read once, written back once, and the output written once.
void floorReconstruct2dWithPlanes(benchmark::State& state, MatrixSize s) {
  const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
  Rows L(bench::randomDoubles(size, 4), s.M, s.N), H(bench::randomDoubles(size, 5), s.M, s.N),
      V(bench::randomDoubles(size, 6), s.M, s.N);
  std::vector<double> out(size);
  for (auto _ : state) {
    double* o = out.data();
    for (int r = 0; r < s.M; ++r) {
      double *l = L.pointers[r], *h = H.pointers[r], *v = V.pointers[r];
      const std::size_t base = static_cast<std::size_t>(r) * s.N;
      for (int i = 0; i < s.N; ++i) {
        const double a = h[i], b = l[i], c = v[i];
        o[base + i] = (a + b) + c;
        h[i] = b;  // each value stays in its plane's bytes, moved one plane over
        l[i] = c;
        v[i] = a;
      }
    }
    benchmark::DoNotOptimize(o);
    benchmark::ClobberMemory();
  }
  setFloorBytes(state, 4.0 * size * sizeof(double));
}

template <class F>
void add(const std::string& benchmarkName, F f) {
  benchmark::RegisterBenchmark(benchmarkName.c_str(), f)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The literal algorithm costs 2^j per sample: only the small sizes.
constexpr long long kLiteral1d = 1 << 16;
constexpr int kLiteral2d = 256;

void registerAll() {
  for (int p = 16; p <= 23; ++p) {
    const long long N = 1LL << p;
    add(name("floor_atrousConvolve", sizeOf(N)), [N](benchmark::State& s) { floorConvolve(s, N); });
    for (int j : bench::scalesFor(N, 2)) {
      add(name("atrousConvolve_H5", sizeOf(N), j),
          [N, j](benchmark::State& s) { convolveOnce(s, filterH5, 5, N, j, false); });
      if (N == kLiteral1d)
        add(name("literal_atrousConvolve_H5", sizeOf(N), j),
            [N, j](benchmark::State& s) { convolveOnce(s, filterH5, 5, N, j, true); });
    }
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
  for (const MatrixSize& size : bench::matrixSizes()) {
    const long long shorter = std::min(size.M, size.N);
    add(name("floor_decompose2d", sizeOf(size)), [size](benchmark::State& s) { floorDecompose2d(s, size); });
    for (int j : bench::scalesFor(shorter, 2)) {
      add(name("decompose2d", sizeOf(size), j), [size, j](benchmark::State& s) { decompose2dOnce(s, size, j, false); });
      add(name("decompose2dColumnMajor", sizeOf(size), j),
          [size, j](benchmark::State& s) { decompose2dColumnMajorOnce(s, size, j); });
      if (size.M == kLiteral2d && size.N == kLiteral2d)
        add(name("literal_decompose2d", sizeOf(size), j),
            [size, j](benchmark::State& s) { decompose2dOnce(s, size, j, true); });
    }
  }
  for (const MatrixSize& size : bench::matrixSizes()) {
    add(name("floor_rowTableFill", sizeOf(size)), [size](benchmark::State& s) { floorRowTableFill(s, size); });
    add(name("rowTableFill", sizeOf(size)), [size](benchmark::State& s) { rowTableFill(s, size); });
    add(name("rowTableRefill", sizeOf(size)), [size](benchmark::State& s) { rowTableRefill(s, size); });
    add(name("rowTableBlockFill", sizeOf(size)), [size](benchmark::State& s) { rowTableBlockFill(s, size); });
  }
  for (const MatrixSize& size : bench::matrixSizes()) {
    const long long shorter = std::min(size.M, size.N);
    add(name("floor_reconstruct2d", sizeOf(size)), [size](benchmark::State& s) { floorReconstruct2d(s, size); });
    add(name("floor_reconstruct2d_with_planes", sizeOf(size)),
        [size](benchmark::State& s) { floorReconstruct2dWithPlanes(s, size); });
    for (int j : bench::scalesFor(shorter, 3)) {
      add(name("reconstruct2d", sizeOf(size), j),
          [size, j](benchmark::State& s) { reconstruct2dOnce(s, size, j, false); });
      add(name("reconstruct2dColumnMajor", sizeOf(size), j),
          [size, j](benchmark::State& s) { reconstruct2dColumnMajorOnce(s, size, j); });
      if (size.M == kLiteral2d && size.N == kLiteral2d)
        add(name("literal_reconstruct2d", sizeOf(size), j),
            [size, j](benchmark::State& s) { reconstruct2dOnce(s, size, j, true); });
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Our own flag first: --kernel-path=baseline measures the baseline loops.
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--kernel-path=baseline") == 0)
      setKernelPath(KernelPath::kBaseline);
    else
      rest.push_back(argv[i]);
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  benchmark::AddCustomContext("kernel_path", kernelPathName(activeKernelPath()));
  registerAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
