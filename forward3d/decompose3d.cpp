// SPDX-License-Identifier: BSD-3-Clause
#include "forward3d/decompose3d.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/atrous_engine.h"
#include "core/parallel.h"
#include "core/scheme.h"

static_assert(!kForward3d.detail1.alongSecond.filters() && !kForward3d.detail1.alongThird.filters() &&
                  !kForward3d.detail2.alongFirst.filters() && !kForward3d.detail2.alongThird.filters() &&
                  !kForward3d.detail3.alongFirst.filters() && !kForward3d.detail3.alongSecond.filters(),
              "decompose3d filters each detail plane along one dimension");
static_assert(kForward3d.lowpass.alongFirst.coefficient == kForward3d.lowpass.alongSecond.coefficient &&
                  kForward3d.lowpass.alongFirst.coefficient == kForward3d.lowpass.alongThird.coefficient &&
                  kForward3d.detail1.alongFirst.coefficient == kForward3d.detail2.alongSecond.coefficient &&
                  kForward3d.detail1.alongFirst.coefficient == kForward3d.detail3.alongThird.coefficient,
              "decompose3d takes one lowpass frame and one detail frame along every dimension");

namespace {

// Elements of a slab summed at once along dimension 3.
constexpr std::int64_t kRun = 2048;
// The widest margins, in column lengths, that a padded column takes.
constexpr std::int64_t kMarginColumns = 4;

// The margin samples either side of column[0 ... M): column[k] for
// -margin <= k < 0 and M <= k < M + margin, the mirrored column's.
void fillMargins(double* column, std::int64_t M, std::int64_t margin) {
  for (std::int64_t k = 1; k <= margin; ++k) {
    column[-k] = column[mirroredIndex(-k, M)];
    column[M - 1 + k] = column[mirroredIndex(M - 1 + k, M)];
  }
}

struct Shape {
  std::int64_t M, N, P;
  std::int64_t slab() const { return M * N; }
};

// Every line along `axis` (0, 1, 2) of `in` filtered with `taps` into the
// same line of `out` (which may be `in`): each line is copied out, filtered
// by convolveSignal (atrousConvolve's result, NaNs included) and put back.
void filterLines(KernelPath path, const double* in, double* out, const TapSet& taps, const Shape& s, int axis) {
  const std::int64_t length = axis == 0 ? s.M : axis == 1 ? s.N : s.P;
  const std::int64_t stride = axis == 0 ? 1 : axis == 1 ? s.M : s.slab();
  // The lines start at every element whose index along `axis` is 0.
  const std::int64_t inner = stride, outer = s.M * s.N * s.P / (length * stride);
  std::vector<double> line(static_cast<std::size_t>(length)), filtered(static_cast<std::size_t>(length));
  ConvolutionScratch scratch;
  double* target = filtered.data();
  for (std::int64_t o = 0; o < outer; ++o)
    for (std::int64_t i = 0; i < inner; ++i) {
      const std::int64_t first = o * length * stride + i;
      for (std::int64_t k = 0; k < length; ++k) line[static_cast<std::size_t>(k)] = in[first + k * stride];
      convolveSignal(path, line.data(), length, &taps, &target, 1, scratch);
      for (std::int64_t k = 0; k < length; ++k) out[first + k * stride] = filtered[static_cast<std::size_t>(k)];
    }
}

// The literal order, line by line, for an array that holds an infinite or
// NaN element: every NaN the full dilated sums would make is there.
void decomposeByLines(KernelPath path, const double* X, double* LOWPASS, double* DETAIL1, double* DETAIL2,
                      double* DETAIL3, const TapSet& h, const TapSet& g, const Shape& s) {
  filterLines(path, X, DETAIL1, g, s, 0);
  filterLines(path, X, DETAIL2, g, s, 1);
  filterLines(path, X, DETAIL3, g, s, 2);
  filterLines(path, X, LOWPASS, h, s, 2);
  filterLines(path, LOWPASS, LOWPASS, h, s, 1);
  filterLines(path, LOWPASS, LOWPASS, h, s, 0);
}

// A finite array, slabs first ... end - 1. Along dimension 3 an output slab
// is the weighted sum of the slabs of X its taps reach (mirrored), along
// dimension 2 an output column the weighted sum of columns, each element
// summing its own taps in slot order as the filter of its line does; along
// dimension 1 each column the weighted sum of shifts of a copy with mirrored
// margins (or, for a reach of more than a few column lengths, convolved). On
// finite samples the sums over the taps are the whole result.
void decomposeSlabs(KernelPath path, const double* X, double* LOWPASS, double* DETAIL1, double* DETAIL2,
                    double* DETAIL3, const TapSet& h, const TapSet& g, const Shape& s, std::int64_t spacing,
                    std::int64_t begin, std::int64_t end) {
  const std::int64_t slab = s.slab();
  std::vector<double> smoothed(static_cast<std::size_t>(slab)), column(static_cast<std::size_t>(s.M));
  ConvolutionScratch scratch;
  const double* sources[kMaxTaps];
  const double* hSources[kMaxTaps];
  const double* shifted[kMaxTaps];
  // Along dimension 1, columns whose taps reach at most a few columns'
  // length beyond them are filtered from a copy with mirrored margins (each
  // output the sum over its taps, as the convolution gives it on finite
  // samples); longer reaches go through convolveSignal.
  const std::int64_t margin = std::max(h.reach, g.reach);
  std::vector<double> padded(margin <= kMarginColumns * s.M ? static_cast<std::size_t>(s.M + 2 * margin) : 0);
  // Slabs one tap spacing apart read the same slabs of X but one, so they
  // are formed in that order, each spacing class in turn, while those slabs
  // are still in cache.
  const std::int64_t classes = std::min(spacing, end - begin);
  for (std::int64_t first = begin; first < begin + classes; ++first)
    for (std::int64_t p = first; p < end; p += spacing) {
      const std::int64_t at = p * slab;
      // Along dimension 3, both planes a run at a time, so that the runs of
      // the slabs they read stay in the first caches for the second sum.
      for (int t = 0; t < g.count; ++t) sources[t] = X + mirroredIndex(p + g.offset[t], s.P) * slab;
      for (int t = 0; t < h.count; ++t) hSources[t] = X + mirroredIndex(p + h.offset[t], s.P) * slab;
      for (std::int64_t run = 0; run < slab; run += kRun) {
        const std::int64_t length = std::min(kRun, slab - run);
        const double* gRun[kMaxTaps];
        const double* hRun[kMaxTaps];
        for (int t = 0; t < g.count; ++t) gRun[t] = sources[t] + run;
        for (int t = 0; t < h.count; ++t) hRun[t] = hSources[t] + run;
        weightedSum(path, gRun, g.coefficient, g.count, DETAIL3 + at + run, length);
        weightedSum(path, hRun, h.coefficient, h.count, smoothed.data() + run, length);
      }
      const double* page = X + at;
      for (std::int64_t c = 0; c < s.N; ++c) {
        const std::int64_t columnAt = at + c * s.M;
        for (int t = 0; t < g.count; ++t) sources[t] = page + mirroredIndex(c + g.offset[t], s.N) * s.M;
        weightedSum(path, sources, g.coefficient, g.count, DETAIL2 + columnAt, s.M);
        for (int t = 0; t < h.count; ++t) sources[t] = smoothed.data() + mirroredIndex(c + h.offset[t], s.N) * s.M;
        if (padded.empty()) {
          double* detail1 = DETAIL1 + columnAt;
          convolveSignal(path, page + c * s.M, s.M, &g, &detail1, 1, scratch);
          weightedSum(path, sources, h.coefficient, h.count, column.data(), s.M);
          double* lowpass = LOWPASS + columnAt;
          convolveSignal(path, column.data(), s.M, &h, &lowpass, 1, scratch);
          continue;
        }
        // Down the column: the column with its mirrored margins, then one
        // weighted sum over the taps' shifts of it.
        double* middle = padded.data() + margin;
        std::copy(page + c * s.M, page + (c + 1) * s.M, middle);
        fillMargins(middle, s.M, margin);
        for (int t = 0; t < g.count; ++t) shifted[t] = middle + g.offset[t];
        weightedSum(path, shifted, g.coefficient, g.count, DETAIL1 + columnAt, s.M);
        weightedSum(path, sources, h.coefficient, h.count, middle, s.M);
        fillMargins(middle, s.M, margin);
        for (int t = 0; t < h.count; ++t) shifted[t] = middle + h.offset[t];
        weightedSum(path, shifted, h.coefficient, h.count, LOWPASS + columnAt, s.M);
      }
    }
}

}  // namespace

void decompose3d(const double* X, double* LOWPASS, double* DETAIL1, double* DETAIL2, double* DETAIL3, int j, int M,
                 int N, int P) {
  if (M <= 0 || N <= 0 || P <= 0) return;
  const KernelPath path = activeKernelPath();
  const Shape shape{M, N, P};
  // Every plane takes filterH5 or filterG5 along the dimensions it filters.
  const TapSet h = tapSetOf(kForward3d.lowpass.alongFirst, j);
  const TapSet g = tapSetOf(kForward3d.detail1.alongFirst, j);
  if (!allFinite(path, X, shape.slab() * shape.P)) {
    decomposeByLines(path, X, LOWPASS, DETAIL1, DETAIL2, DETAIL3, h, g, shape);
    return;
  }
  const std::int64_t spacing = std::max(1, tapSpacing(j));
  parallelFor(static_cast<std::size_t>(P), grainFor(4 * static_cast<std::size_t>(shape.slab())), [&](std::size_t begin, std::size_t end) {
    decomposeSlabs(path, X, LOWPASS, DETAIL1, DETAIL2, DETAIL3, h, g, shape, spacing, static_cast<std::int64_t>(begin),
                   static_cast<std::int64_t>(end));
  });
}
