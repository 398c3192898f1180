#include "core/atrous_convolve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/atrous_engine.h"
#include "core/simd_kernels.h"

namespace {

// Outputs are formed a chunk at a time, so that the samples every tap of
// every frame reads stay in the first-level cache.
constexpr std::int64_t kChunk = 2048;

inline std::int64_t foldIntoPeriod(std::int64_t p, std::int64_t period) {
  const std::int64_t q = p % period;
  return q < 0 ? q + period : q;
}

inline double mirroredSample(const double* x, std::int64_t N, std::int64_t p) { return x[mirroredIndex(p, N)]; }

inline bool nonFinite(double v) { return !std::isfinite(v); }

// Samples p ... p + count - 1 of the mirrored signal, copied a run at a time:
// forward inside the signal, backward inside its mirror image.
void copyMirrored(const double* x, std::int64_t N, std::int64_t p, std::int64_t count, double* out) {
  const std::int64_t period = 2 * N;
  while (count > 0) {
    const std::int64_t q = foldIntoPeriod(p, period);
    std::int64_t run;
    if (q < N) {
      run = std::min(count, N - q);
      std::memcpy(out, x + q, static_cast<std::size_t>(run) * sizeof(double));
    } else {
      run = std::min(count, period - q);
      const double* from = x + (period - 1 - q);
      for (std::int64_t i = 0; i < run; ++i) out[i] = from[-i];
    }
    out += run;
    p += run;
    count -= run;
  }
}

// Counts of non-finite samples of the mirrored signal over any range of
// positions, however far out, from prefix counts over one period.
class NonFiniteCounter {
 public:
  NonFiniteCounter(const double* x, std::int64_t N) : period_(2 * N), prefix_(period_ + 1) {
    prefix_[0] = 0;
    for (std::int64_t q = 0; q < period_; ++q)
      prefix_[q + 1] = prefix_[q] + (nonFinite(mirroredSample(x, N, q)) ? 1 : 0);
  }

  // Number of non-finite samples at positions first ... last (first <= last).
  std::int64_t inRange(std::int64_t first, std::int64_t last) const { return below(last + 1) - below(first); }

 private:
  // Count over the positions below p, relative to position 0.
  std::int64_t below(std::int64_t p) const {
    std::int64_t periods = p / period_;
    std::int64_t rest = p % period_;
    if (rest < 0) {
      rest += period_;
      --periods;
    }
    return periods * prefix_[period_] + prefix_[rest];
  }

  std::int64_t period_;
  std::vector<std::int64_t> prefix_;
};

// Outputs k0 ... k0 + length - 1 of each tap set. A tap whose samples lie
// inside the signal reads them in place; any other reads a mirrored run
// copied into runs (chunk doubles for each set and tap).
void convolveChunk(KernelPath path, const double* x, std::int64_t N, const TapSet* sets, double* const* outputs,
                   int setCount, std::int64_t k0, std::int64_t length, double* runs, std::int64_t chunk) {
  const double* sources[kMaxTaps];
  for (int s = 0; s < setCount; ++s) {
    const TapSet& taps = sets[s];
    for (int t = 0; t < taps.count; ++t) {
      const std::int64_t first = k0 + taps.offset[t];
      if (first >= 0 && first + length <= N) {
        sources[t] = x + first;
      } else {
        double* run = runs + (s * kMaxTaps + t) * chunk;
        copyMirrored(x, N, first, length, run);
        sources[t] = run;
      }
    }
    weightedSum(path, sources, taps.coefficient, taps.count, outputs[s] + k0, length);
  }
}

}  // namespace

int tapSpacing(int j) { return j < 0 ? 0 : (1 << j); }

TapSet tapSetOf(const double* F, int j, int n) {
  TapSet taps{};
  const std::int64_t spacing = tapSpacing(j);
  const int centre = (n - 1) / 2;
  taps.reach = spacing * centre;
  if (spacing == 0) {
    // Every slot falls on the same place and the last one written counts.
    if (F[n - 1] != 0.0) {
      taps.coefficient[0] = F[n - 1];
      taps.offset[0] = 0;
      taps.count = 1;
    }
    return taps;
  }
  for (int i = 0; i < n; ++i) {
    if (F[i] == 0.0) continue;
    taps.coefficient[taps.count] = F[i];
    taps.offset[taps.count] = (centre - i) * spacing;
    ++taps.count;
  }
  return taps;
}

std::int64_t mirroredIndexOutside(std::int64_t p, std::int64_t length) {
  const std::int64_t q = foldIntoPeriod(p, 2 * length);
  return q < length ? q : 2 * length - 1 - q;
}

void weightedSum(KernelPath path, const double* const* sources, const double* coefficients, int count, double* out,
                 std::ptrdiff_t length) {
  if (path == KernelPath::kAvx2)
    avx2Kernels::weightedSum(sources, coefficients, count, out, length);
  else
    baselineKernels::weightedSum(sources, coefficients, count, out, length);
}

void transposeRuns16(KernelPath path, const double* runs, std::ptrdiff_t stride, std::ptrdiff_t length, double* out,
                     std::ptrdiff_t outStride) {
  if (path == KernelPath::kAvx2)
    avx2Kernels::transposeRuns16(runs, stride, length, out, outStride);
  else
    baselineKernels::transposeRuns16(runs, stride, length, out, outStride);
}

bool allFinite(KernelPath path, const double* x, std::ptrdiff_t length) {
  return path == KernelPath::kAvx2 ? avx2Kernels::allFinite(x, length) : baselineKernels::allFinite(x, length);
}

double* ConvolutionScratch::runs(std::size_t count) {
  if (runs_.size() < count) runs_.resize(count);
  return runs_.data();
}

bool convolveSignal(KernelPath path, const double* x, std::int64_t N, const TapSet* sets, double* const* outputs,
                    int setCount, ConvolutionScratch& scratch) {
  if (N <= 0) return true;
  const std::int64_t chunk = std::min(kChunk, N);
  double* runs = scratch.runs(static_cast<std::size_t>(setCount * kMaxTaps * chunk));

  // The outputs within the largest reach of each border are chunked apart
  // from the rest, so that only they copy mirrored runs; the others read
  // every tap in place.
  std::int64_t reach = 0;
  for (int s = 0; s < setCount; ++s) reach = std::max(reach, sets[s].reach);
  const std::int64_t interiorFirst = std::min(reach, N);
  const std::int64_t interiorEnd = std::max(interiorFirst, N - reach);
  const std::int64_t bounds[4] = {0, interiorFirst, interiorEnd, N};

  bool finite = true;
  for (int zone = 0; zone < 3; ++zone) {
    for (std::int64_t k0 = bounds[zone]; k0 < bounds[zone + 1]; k0 += chunk) {
      const std::int64_t length = std::min(chunk, bounds[zone + 1] - k0);
      convolveChunk(path, x, N, sets, outputs, setCount, k0, length, runs, chunk);
      if (finite) finite = allFinite(path, x + k0, length);
    }
  }
  if (!finite)
    for (int s = 0; s < setCount; ++s) restoreNaN(x, N, sets[s], outputs[s]);
  return finite;
}

void restoreNaN(const double* x, std::int64_t N, const TapSet& taps, double* y) {
  if (N <= 0 || std::none_of(x, x + N, nonFinite)) return;
  const NonFiniteCounter counter(x, N);
  for (std::int64_t k = 0; k < N; ++k) {
    const std::int64_t inWindow = counter.inRange(k - taps.reach, k + taps.reach);
    if (inWindow == 0) continue;
    std::int64_t onTaps = 0;
    for (int t = 0; t < taps.count; ++t)
      if (nonFinite(mirroredSample(x, N, k + taps.offset[t]))) ++onTaps;
    if (inWindow > onTaps) y[k] = std::numeric_limits<double>::quiet_NaN();
  }
}

void storeRunsAsRows(const double* tile, int count, std::int64_t length, double* columnMajor, std::int64_t M,
                     std::int64_t first) {
  const std::int64_t stride = tileStride(length);
  double* column = columnMajor + first;
  if (count == kTileRuns) {
    transposeRuns16(activeKernelPath(), tile, stride, length, column, M);
    return;
  }
  for (std::int64_t c = 0; c < length; ++c, column += M)
    for (int i = 0; i < count; ++i) column[i] = tile[i * stride + c];
}

void atrousConvolve(const double* x, const double* F, double* y, int j, int N, int n) {
  if (N <= 0) return;
  const TapSet taps = tapSetOf(F, j, n);
  ConvolutionScratch scratch;
  double* outputs[1] = {y};
  convolveSignal(activeKernelPath(), x, N, &taps, outputs, 1, scratch);
}
