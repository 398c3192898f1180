#pragma once

// The dilated convolution taken apart for the numeric steps: the nonzero taps
// of a dilated frame, scratch taken once per call of a step rather than once
// per row, and inner loops that sum many outputs at once. Every result is
// the one atrousConvolve gives, bit for bit.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/kernel_path.h"
#include "core/scale.h"

constexpr int kMaxTaps = 7;

// The slots of a frame dilated to a scale that have a nonzero coefficient, in
// slot order. For a finite sample a zero slot adds a signed zero to a sum that
// starts at +0.0 and can never become -0.0, so leaving them out changes
// nothing; the NaN that an infinite or NaN sample on a zero slot or between
// the taps would make is put back by restoreNaN.
struct TapSet {
  int count;
  double coefficient[kMaxTaps];
  std::int64_t offset[kMaxTaps];  // position read, relative to the output position; strictly decreasing
  std::int64_t reach;             // the dilated frame spans k - reach ... k + reach
};

// Taps of the frame F (n slots, odd, n <= kMaxTaps) at scale j <= kMaxScale.
TapSet tapSetOf(const double* F, int j, int n);

// p modulo period, in 0 ... period - 1 (period >= 1).
inline std::int64_t foldIntoPeriod(std::int64_t p, std::int64_t period) {
  const std::int64_t q = p % period;
  return q < 0 ? q + period : q;
}

// Index of position p in the mirrored signal of the given length, continued
// with period 2 * length (length >= 1).
inline std::int64_t mirroredIndex(std::int64_t p, std::int64_t length) {
  if (p >= 0 && p < length) return p;
  const std::int64_t q = foldIntoPeriod(p, 2 * length);
  return q < length ? q : 2 * length - 1 - q;
}

// out[k] = sum over the taps t, in order, of coefficient[t] * sources[t][k],
// from +0.0, for 0 <= k < length (simd_kernels.h), on the given path.
void weightedSum(KernelPath path, const double* const* sources, const double* coefficients, int count, double* out,
                 std::ptrdiff_t length);
bool allFinite(KernelPath path, const double* x, std::ptrdiff_t length);

// Mirrored runs of samples for the outputs near the borders; reused across
// the rows and columns of one call.
class ConvolutionScratch {
 public:
  double* runs(std::size_t count);

 private:
  std::vector<double> runs_;
};

// Filters the signal x (N >= 0 doubles) with each of setCount tap sets into
// its own output (N doubles each, none overlapping x): the result of
// atrousConvolve for each, NaNs included. Returns whether x is all finite.
bool convolveSignal(KernelPath path, const double* x, std::int64_t N, const TapSet* sets, double* const* outputs,
                    int setCount, ConvolutionScratch& scratch);

// Sets y[k] to NaN wherever the full sum over the dilated frame would meet an
// infinite or NaN sample of x on a zero slot or between the taps; y holds the
// sums over the taps. With few such samples the cost is that of finding them
// plus the outputs within their reach; otherwise O(N * taps), whatever the
// scale. Takes no memory.
void restoreNaN(const double* x, std::int64_t N, const TapSet& taps, double* y);

// The NaNs that restoreNaN would put into the rows of a column-major M x N
// matrix X (element (r, c) at r + c * M) filtered along its rows, kept as one
// mark per element, so that a step that forms the row filter a column at a
// time (a weighted sum of whole columns of X, which holds the sums over the
// taps) can complete each column before it uses it. Only the rows that hold
// an infinite or NaN element are filtered for it: the cost follows the
// elements that such samples reach, and a finite X costs one reading.
class RowNaNMarks {
 public:
  // For each of setCount tap sets, the marks of its row filter of X into
  // marks[s]; a finite X leaves every one empty. Memory: M * N bits per set,
  // taken only when X holds an infinite or NaN element.
  static void find(KernelPath path, const double* X, std::int64_t M, std::int64_t N, const TapSet* sets, int setCount,
                   RowNaNMarks* marks);

  bool empty() const { return bits_.empty(); }

  // column[r] = NaN at every marked element (r, c), 0 <= r < M.
  void apply(std::int64_t c, double* column) const;

 private:
  std::int64_t M_ = 0;
  std::vector<std::uint64_t> bits_;  // element (r, c) is bit r + c * M
};
