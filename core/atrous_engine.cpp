// SPDX-License-Identifier: BSD-3-Clause
#include "core/atrous_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/scale.h"
#include "core/simd_kernels.h"

namespace {

// Outputs are formed a chunk at a time, so that the samples every tap of
// every frame reads stay in the first-level cache.
constexpr std::int64_t kChunk = 2048;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Columns shorter than this are checked for infinite and NaN elements all
// at once rather than one by one.
constexpr std::int64_t kShortColumn = 256;

inline bool nonFinite(double v) { return !std::isfinite(v); }

// Sample q of one period of the mirrored signal, 0 <= q < 2N.
inline double periodSample(const double* x, std::int64_t N, std::int64_t q) { return q < N ? x[q] : x[2 * N - 1 - q]; }

inline std::int64_t nextInPeriod(std::int64_t q, std::int64_t period) { return q + 1 == period ? 0 : q + 1; }

}  // namespace

// Forward inside the signal, backward inside its mirror image, a run at a time.
void copyMirrored(KernelPath path, const double* x, std::int64_t N, std::int64_t p, std::int64_t count, double* out) {
  const std::int64_t period = 2 * N;
  while (count > 0) {
    const std::int64_t q = foldIntoPeriod(p, period);
    std::int64_t run;
    if (q < N) {
      run = std::min(count, N - q);
      std::memcpy(out, x + q, static_cast<std::size_t>(run) * sizeof(double));
    } else {
      run = std::min(count, period - q);
      // Samples period - 1 - q down to period - q - run, in that order.
      copyReversed(path, x + (period - q - run), run, out);
    }
    out += run;
    p += run;
    count -= run;
  }
}

namespace {

// Outputs k0 ... k0 + length - 1 of each tap set, output k at
// outputs[s][k - outFirst]. A tap whose samples lie
// inside the signal reads them in place; any other reads a mirrored run
// copied into runs (chunk >= length doubles for each set and tap).
void convolveChunk(KernelPath path, const double* x, std::int64_t N, const TapSet* sets, double* const* outputs,
                   int setCount, std::int64_t k0, std::int64_t length, double* runs, std::int64_t chunk,
                   std::int64_t outFirst) {
  const double* sources[kMaxTaps];
  for (int s = 0; s < setCount; ++s) {
    const TapSet& taps = sets[s];
    for (int t = 0; t < taps.count; ++t) {
      const std::int64_t first = k0 + taps.offset[t];
      if (first >= 0 && first + length <= N) {
        sources[t] = x + first;
      } else {
        double* run = runs + (s * kMaxTaps + t) * chunk;
        copyMirrored(path, x, N, first, length, run);
        sources[t] = run;
      }
    }
    weightedSum(path, sources, taps.coefficient, taps.count, outputs[s] + (k0 - outFirst), length);
  }
}

// The outputs whose window holds position p of the mirrored signal become
// NaN, all but those with a tap on p, whose sums already met the sample.
void restoreAroundPosition(std::int64_t p, const TapSet& taps, std::int64_t N, double* y) {
  const std::int64_t first = std::max<std::int64_t>(0, p - taps.reach);
  const std::int64_t last = std::min(N - 1, p + taps.reach);
  if (first > last) return;
  // The offsets decrease, so the outputs with a tap on p increase.
  std::int64_t k = first;
  for (int t = 0; t < taps.count; ++t) {
    const std::int64_t onTap = p - taps.offset[t];
    if (onTap < k || onTap > last) continue;
    std::fill(y + k, y + onTap, kNaN);
    k = onTap + 1;
  }
  std::fill(y + k, y + last + 1, kNaN);
}

// Every position of the mirrored signal that holds an infinite or NaN sample
// of x and lies within the reach of an output, visited on its own.
void restoreAroundEachSample(const double* x, std::int64_t N, const TapSet& taps, double* y) {
  const std::int64_t period = 2 * N;
  const std::int64_t lowest = -taps.reach, highest = N - 1 + taps.reach;
  for (std::int64_t q = 0; q < N; ++q) {
    if (!nonFinite(x[q])) continue;
    // Sample q sits at the positions q and 2N - 1 - q of every period.
    for (const std::int64_t inPeriod : {q, period - 1 - q})
      for (std::int64_t p = lowest + foldIntoPeriod(inPeriod - lowest, period); p <= highest; p += period)
        restoreAroundPosition(p, taps, N, y);
  }
}

// One window sliding over the outputs, counting the infinite and NaN samples
// it holds (nonFiniteCount in each half period): O(N * taps) and no memory,
// however many there are and however many periods the window spans.
void restoreBySlidingWindow(const double* x, std::int64_t N, std::int64_t nonFiniteCount, const TapSet& taps,
                            double* y) {
  const std::int64_t period = 2 * N;
  const std::int64_t window = 2 * taps.reach + 1;
  // The window of output 0: its whole periods, then the rest one by one.
  std::int64_t inWindow = (window / period) * 2 * nonFiniteCount;
  std::int64_t q = foldIntoPeriod(-taps.reach, period);
  for (std::int64_t i = 0; i < window % period; ++i, q = nextInPeriod(q, period))
    if (nonFinite(periodSample(x, N, q))) ++inWindow;
  std::int64_t entering = foldIntoPeriod(taps.reach + 1, period);
  std::int64_t leaving = foldIntoPeriod(-taps.reach, period);
  std::int64_t onTap[kMaxTaps];
  for (int t = 0; t < taps.count; ++t) onTap[t] = foldIntoPeriod(taps.offset[t], period);
  for (std::int64_t k = 0; k < N; ++k) {
    if (inWindow > 0) {
      std::int64_t onTaps = 0;
      for (int t = 0; t < taps.count; ++t)
        if (nonFinite(periodSample(x, N, onTap[t]))) ++onTaps;
      if (inWindow > onTaps) y[k] = kNaN;
    }
    if (nonFinite(periodSample(x, N, entering))) ++inWindow;
    if (nonFinite(periodSample(x, N, leaving))) --inWindow;
    entering = nextInPeriod(entering, period);
    leaving = nextInPeriod(leaving, period);
    for (int t = 0; t < taps.count; ++t) onTap[t] = nextInPeriod(onTap[t], period);
  }
}

}  // namespace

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

namespace {

constexpr KernelTable kBaselineTable = {baselineKernels::weightedSum,        baselineKernels::weightedSumFirstFinite,
                                        baselineKernels::weightedSumOfThree, baselineKernels::weightedSumPair,
                                        baselineKernels::allFinite,          baselineKernels::copyReversed};
#if defined(DY_HAVE_AVX2_PATH)
constexpr KernelTable kAvx2Table = {avx2Kernels::weightedSum,        avx2Kernels::weightedSumFirstFinite,
                                    avx2Kernels::weightedSumOfThree, avx2Kernels::weightedSumPair,
                                    avx2Kernels::allFinite,          avx2Kernels::copyReversed};
// AVX2's loops but for the paired sums: the others read taps a few doubles
// apart, so most of their 512-bit loads span two cache lines, and they ran
// slower.
constexpr KernelTable kAvx512Table = {avx2Kernels::weightedSum,        avx2Kernels::weightedSumFirstFinite,
                                      avx2Kernels::weightedSumOfThree, avx512Kernels::weightedSumPair,
                                      avx2Kernels::allFinite,          avx2Kernels::copyReversed};
#else
// Built without the wider loops, every path runs the baseline's.
constexpr KernelTable kAvx2Table = kBaselineTable;
constexpr KernelTable kAvx512Table = kBaselineTable;
#endif
// In the order of KernelPath.
constexpr KernelTable kKernelTables[] = {kBaselineTable, kAvx2Table, kAvx512Table};
static_assert(sizeof(kKernelTables) / sizeof(kKernelTables[0]) == static_cast<int>(KernelPath::kAvx512) + 1,
              "one table per path");

}  // namespace

const KernelTable& kernelsOf(KernelPath path) { return kKernelTables[static_cast<int>(path)]; }

void weightedSum(KernelPath path, const double* const* sources, const double* coefficients, int count, double* out,
                 std::ptrdiff_t length, const double* ahead) {
  kernelsOf(path).weightedSum(sources, coefficients, count, out, length, ahead);
}

void weightedSumOfThree(KernelPath path, const TapSet& a, const double* const* sa, const TapSet& b,
                        const double* const* sb, const TapSet& c, const double* const* sc, double* out,
                        std::ptrdiff_t length, const double* const* ahead) {
  kernelsOf(path).weightedSumOfThree(sa, a.coefficient, a.count, sb, b.coefficient, b.count, sc, c.coefficient, c.count,
                                     out, length, ahead);
}

bool weightedSumFirstFinite(KernelPath path, const double* const* sources, const double* coefficients, int count,
                            double* out, std::ptrdiff_t length, const double* ahead) {
  return kernelsOf(path).weightedSumFirstFinite(sources, coefficients, count, out, length, ahead);
}

unsigned weightedSumPair(KernelPath path, const double* const* sources, const double* coefficients, int count,
                         double* first, double* second, std::ptrdiff_t length) {
  return kernelsOf(path).weightedSumPair(sources, coefficients, count, first, second, length);
}

bool allFinite(KernelPath path, const double* x, std::ptrdiff_t length) { return kernelsOf(path).allFinite(x, length); }

void copyReversed(KernelPath path, const double* x, std::ptrdiff_t length, double* out) {
  kernelsOf(path).copyReversed(x, length, out);
}

double* ConvolutionScratch::runs(std::size_t count) {
  if (runs_.size() < count) runs_.resize(count);
  return runs_.data();
}

bool convolveOutputs(KernelPath path, const double* x, std::int64_t N, const TapSet* sets, double* const* outputs,
                     int setCount, std::int64_t first, std::int64_t end, ConvolutionScratch& scratch) {
  if (first >= end) return true;
  const std::int64_t chunk = std::min(kChunk, end - first);

  // The outputs within the largest reach of each border are chunked apart
  // from the rest, so that only they copy mirrored runs; the others read
  // every tap in place. The runs are as long as the longest chunk near a
  // border, and none is taken for a range that lies inside.
  std::int64_t reach = 0;
  for (int s = 0; s < setCount; ++s) reach = std::max(reach, sets[s].reach);
  const std::int64_t interiorFirst = std::clamp(reach, first, end);
  const std::int64_t interiorEnd = std::max(interiorFirst, std::clamp(N - reach, first, end));
  const std::int64_t bounds[4] = {first, interiorFirst, interiorEnd, end};
  const std::int64_t runLength = std::min(chunk, std::max(bounds[1] - bounds[0], bounds[3] - bounds[2]));
  double* runs = runLength > 0 ? scratch.runs(static_cast<std::size_t>(setCount * kMaxTaps * runLength)) : nullptr;

  bool finite = true;
  for (int zone = 0; zone < 3; ++zone) {
    for (std::int64_t k0 = bounds[zone]; k0 < bounds[zone + 1]; k0 += chunk) {
      const std::int64_t length = std::min(chunk, bounds[zone + 1] - k0);
      convolveChunk(path, x, N, sets, outputs, setCount, k0, length, runs, runLength, first);
      if (finite) finite = allFinite(path, x + k0, length);
    }
  }
  return finite;
}

bool convolveSignal(KernelPath path, const double* x, std::int64_t N, const TapSet* sets, double* const* outputs,
                    int setCount, ConvolutionScratch& scratch) {
  if (N <= 0) return true;
  const bool finite = convolveOutputs(path, x, N, sets, outputs, setCount, 0, N, scratch);
  if (!finite)
    for (int s = 0; s < setCount; ++s) restoreNaN(x, N, sets[s], outputs[s]);
  return finite;
}

void restoreNaN(const double* x, std::int64_t N, const TapSet& taps, double* y) {
  if (N <= 0) return;
  const std::int64_t nonFiniteCount = std::count_if(x, x + N, nonFinite);
  if (nonFiniteCount == 0) return;
  // Visiting each sample's positions fills at most min(N, window) outputs
  // for each, a few to a cycle; the sliding window takes several steps and
  // a look at every tap for each output. The estimate is taken in double,
  // since the count of positions can pass any integer type at the largest
  // scales.
  const double period = 2.0 * static_cast<double>(N);
  const double window = 2.0 * static_cast<double>(taps.reach) + 1.0;
  const double positionsPerSample = 2.0 * (std::floor((static_cast<double>(N) - 1.0 + window) / period) + 1.0);
  const double visiting = static_cast<double>(nonFiniteCount) * positionsPerSample *
                          (std::min(static_cast<double>(N), window) / 4.0 + kMaxTaps);
  const double sliding = static_cast<double>(N) * (8.0 + 2.0 * taps.count);
  if (visiting <= sliding)
    restoreAroundEachSample(x, N, taps, y);
  else
    restoreBySlidingWindow(x, N, nonFiniteCount, taps, y);
}

NonFiniteColumns::NonFiniteColumns(KernelPath path, const double* X, std::int64_t M, std::int64_t N, bool mayCheckWhole)
    : path_(path),
      X_(X),
      M_(M),
      checkedWhole_(mayCheckWhole && M < kShortColumn),
      bits_(static_cast<std::size_t>((N + 63) / 64), 0) {
  if (!checkedWhole_) return;
  const std::int64_t size = M * N;
  for (std::int64_t i0 = 0; i0 < size; i0 += kChunk) {
    const std::int64_t length = std::min(kChunk, size - i0);
    if (allFinite(path, X + i0, length)) continue;
    for (std::int64_t i = i0; i < i0 + length; ++i)
      if (nonFinite(X[i])) flag(i / M);
  }
}

void RowNaNMarks::find(const double* X, std::int64_t M, std::int64_t N, const NonFiniteColumns& flagged,
                       const TapSet* sets, int setCount, RowNaNMarks* marks) {
  for (int s = 0; s < setCount; ++s) marks[s] = RowNaNMarks();
  if (M <= 0 || N <= 0 || !flagged.any()) return;
  // The rows that hold an infinite or NaN element, one bit each.
  std::vector<std::uint64_t> rows(static_cast<std::size_t>((M + 63) / 64), 0);
  for (std::int64_t c = 0; c < N; ++c) {
    if (!flagged.has(c)) continue;
    const double* column = X + c * M;
    for (std::int64_t r = 0; r < M; ++r)
      if (nonFinite(column[r])) rows[static_cast<std::size_t>(r >> 6)] |= std::uint64_t{1} << (r & 63);
  }
  const std::size_t words = static_cast<std::size_t>((M * N + 63) / 64);
  for (int s = 0; s < setCount; ++s) {
    marks[s].M_ = M;
    marks[s].bits_.assign(words, 0);
  }
  std::vector<double> row(static_cast<std::size_t>(N)), restored(static_cast<std::size_t>(N));
  for (std::int64_t r = 0; r < M; ++r) {
    if (!(rows[static_cast<std::size_t>(r >> 6)] >> (r & 63) & 1)) continue;
    for (std::int64_t c = 0; c < N; ++c) row[c] = X[r + c * M];
    for (int s = 0; s < setCount; ++s) {
      std::fill(restored.begin(), restored.end(), 0.0);
      restoreNaN(row.data(), N, sets[s], restored.data());
      std::vector<std::uint64_t>& bits = marks[s].bits_;
      for (std::int64_t c = 0; c < N; ++c) {
        if (!std::isnan(restored[c])) continue;
        const std::int64_t bit = r + c * M;
        bits[static_cast<std::size_t>(bit >> 6)] |= std::uint64_t{1} << (bit & 63);
      }
    }
  }
}

bool RowNaNMarks::anyIn(std::int64_t c) const {
  const std::int64_t first = c * M_, end = first + M_;
  for (std::int64_t bit = first; bit < end;) {
    const int shift = static_cast<int>(bit & 63);
    const std::int64_t span = std::min<std::int64_t>(64 - shift, end - bit);
    std::uint64_t word = bits_[static_cast<std::size_t>(bit >> 6)] >> shift;
    if (span < 64) word &= (std::uint64_t{1} << span) - 1;
    if (word != 0) return true;
    bit += span;
  }
  return false;
}

void RowNaNMarks::apply(std::int64_t c, double* column) const {
  if (bits_.empty()) return;
  const std::int64_t first = c * M_, end = first + M_;
  for (std::int64_t bit = first; bit < end;) {
    const int shift = static_cast<int>(bit & 63);
    const std::int64_t span = std::min<std::int64_t>(64 - shift, end - bit);
    std::uint64_t word = bits_[static_cast<std::size_t>(bit >> 6)] >> shift;
    if (span < 64) word &= (std::uint64_t{1} << span) - 1;
    for (std::int64_t r = bit - first; word != 0; ++r, word >>= 1)
      if (word & 1) column[r] = kNaN;
    bit += span;
  }
}

void RowNaNMarks::spread(std::int64_t c, std::int64_t reach, double* column, double* scratch) const {
  if (bits_.empty() || !anyIn(c)) return;
  // A frame without taps that spans the window: restoreNaN then makes NaN of
  // every output whose window holds a mark.
  TapSet window{};
  window.reach = reach;
  std::fill(scratch, scratch + M_, 0.0);
  apply(c, scratch);
  restoreNaN(scratch, M_, window, column);
}
