// SPDX-License-Identifier: BSD-3-Clause
// Writes the outputs of the kernel and of every numeric step, on fixed
// pseudo-random inputs with infinities, NaN, signed zeros and subnormals, as
// raw bits to the file named by its first argument, on the widest kernel path
// of this processor or, given "baseline" as second argument, on the baseline
// one. Builds of different optimisation levels and instruction sets, on
// either path, must write the same file.
// Each case is also computed twice in the run; a difference between the two
// ends the program with a failure.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/atrous_convolve.h"
#include "core/filters.h"
#include "core/kernel_path.h"
#include "forward1d/decompose1d.h"
#include "forward2d/decompose2d.h"
#include "inverse1d/reconstruct1d.h"
#include "inverse2d/reconstruct2d.h"

namespace {

// std::mt19937_64's sequence is fixed by the language; the samples are made
// from its bits alone, so every compiler and library makes the same inputs.
class Samples {
 public:
  double next() {
    const std::uint64_t r = engine_();
    const unsigned kind = static_cast<unsigned>(r >> 57);  // 0 ... 127
    std::uint64_t bits;
    if (kind == 0) {
      bits = 0x7ff0000000000000ULL | ((r & 1) << 63);  // +-infinity
    } else if (kind == 1) {
      bits = 0x7ff8000000000000ULL;  // NaN
    } else if (kind == 2) {
      bits = (r & 1) << 63;  // +-0.0
    } else if (kind == 3) {
      bits = r & 0x800fffffffffffffULL;  // subnormal
    } else {
      // Exponents around 1.0, sign and mantissa at random.
      const std::uint64_t exponent = 1023 - 20 + (r >> 40) % 40;
      bits = (r & 0x800fffffffffffffULL) | (exponent << 52);
    }
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }

  std::vector<double> signal(std::size_t count) {
    std::vector<double> x(count);
    for (double& v : x) v = next();
    return x;
  }

 private:
  std::mt19937_64 engine_{20261222};
};

// A column-major M x N matrix whose rows are drawn one after the other.
std::vector<double> matrixByRows(int M, int N, Samples& samples) {
  std::vector<double> a(static_cast<std::size_t>(M) * N);
  for (int r = 0; r < M; ++r) {
    const std::vector<double> row = samples.signal(N);
    for (int c = 0; c < N; ++c) a[r + static_cast<std::size_t>(c) * M] = row[c];
  }
  return a;
}

std::FILE* out;
bool repeatsDiffer = false;

// Repeated calls of one build must agree in every bit. Across builds a NaN
// is written as one pattern: its sign and payload are not part of a result,
// and follow whichever operand of a commutative addition the compiler puts
// first.
void emit(const std::vector<double>& first, const std::vector<double>& second, const char* what, int j) {
  if (std::memcmp(first.data(), second.data(), first.size() * sizeof(double)) != 0) {
    std::fprintf(stderr, "%s at j=%d: a repeated call gave other bits\n", what, j);
    repeatsDiffer = true;
  }
  std::vector<double> written = first;
  for (double& v : written)
    if (std::isnan(v)) v = std::numeric_limits<double>::quiet_NaN();
  std::fwrite(written.data(), sizeof(double), written.size(), out);
}

void kernelCases(Samples& samples) {
  const struct {
    const double* F;
    int n;
  } frames[] = {
      {filterH5, kSlots5}, {filterG5, kSlots5}, {filterH7, kSlots7}, {filterK7, kSlots7}, {filterL7, kSlots7}};
  for (const auto& frame : frames)
    for (int N : {1, 2, 7, 100, 513, 2000})
      for (int j : {-5, 0, 1, 2, 4, 8, 12, 30}) {
        const std::vector<double> x = samples.signal(N);
        std::vector<double> first(N), second(N);
        atrousConvolve(x.data(), frame.F, first.data(), j, N, frame.n);
        atrousConvolve(x.data(), frame.F, second.data(), j, N, frame.n);
        emit(first, second, "atrousConvolve", j);
      }
}

void forward1dCases(Samples& samples) {
  for (int N : {1, 3, 64, 1000, 1025})
    for (int j : {-1, 0, 1, 3, 6, 11}) {
      const std::vector<double> x = samples.signal(N);
      std::vector<double> lowpass[2] = {std::vector<double>(N), std::vector<double>(N)};
      std::vector<double> detail[2] = {std::vector<double>(N), std::vector<double>(N)};
      for (int k = 0; k < 2; ++k) decompose1d(x.data(), lowpass[k].data(), detail[k].data(), j, N);
      emit(lowpass[0], lowpass[1], "decompose1d LOWPASS", j);
      emit(detail[0], detail[1], "decompose1d DETAIL", j);
    }
}

void inverse1dCases(Samples& samples) {
  for (int N : {1, 3, 64, 1000, 1025})
    for (int j : {-1, 0, 1, 3, 6, 11}) {
      const std::vector<double> lowpass = samples.signal(N), detail = samples.signal(N);
      std::vector<double> out[2] = {std::vector<double>(N), std::vector<double>(N)};
      for (int k = 0; k < 2; ++k) reconstruct1d(out[k].data(), lowpass.data(), detail.data(), j, N);
      emit(out[0], out[1], "reconstruct1d", j);
    }
}

void forward2dCases(Samples& samples) {
  for (auto [M, N] : {std::pair{1, 1}, {5, 7}, {33, 64}, {100, 37}})
    for (int j : {-1, 0, 1, 3, 5}) {
      const std::vector<double> X = matrixByRows(M, N, samples);
      const std::size_t count = static_cast<std::size_t>(M) * N;
      std::vector<double> planes[2][3];
      for (int k = 0; k < 2; ++k) {
        for (auto& plane : planes[k]) plane.assign(count, 0.0);
        decompose2d(X.data(), planes[k][0].data(), planes[k][1].data(), planes[k][2].data(), j, M, N);
      }
      for (int p = 0; p < 3; ++p) emit(planes[0][p], planes[1][p], "decompose2d", j);
    }
}

void inverse2dCases(Samples& samples) {
  for (auto [M, N] : {std::pair{1, 1}, {5, 7}, {33, 64}, {100, 37}})
    for (int j : {-1, 0, 1, 3, 5}) {
      const std::vector<double> planes[3] = {matrixByRows(M, N, samples), matrixByRows(M, N, samples),
                                             matrixByRows(M, N, samples)};
      const std::size_t count = static_cast<std::size_t>(M) * N;
      std::vector<double> results[2];
      for (int k = 0; k < 2; ++k) {
        results[k].assign(count, 0.0);
        reconstruct2d(results[k].data(), planes[0].data(), planes[1].data(), planes[2].data(), j, M, N);
      }
      emit(results[0], results[1], "reconstruct2d", j);
    }
}

}  // namespace

int main(int argc, char** argv) {
  const bool baseline = argc == 3 && std::strcmp(argv[2], "baseline") == 0;
  if (argc < 2 || argc > 3 || (argc == 3 && !baseline)) {
    std::fprintf(stderr, "usage: %s OUTPUT_FILE [baseline]\n", argv[0]);
    return 2;
  }
  if (baseline) setKernelPath(KernelPath::kBaseline);
  out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  Samples samples;
  kernelCases(samples);
  forward1dCases(samples);
  inverse1dCases(samples);
  forward2dCases(samples);
  inverse2dCases(samples);
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 2;
  }
  return repeatsDiffer ? 1 : 0;
}
