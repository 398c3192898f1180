// SPDX-License-Identifier: BSD-3-Clause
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

// One weighted sum of the kernels per frame.
constexpr int kMaxTaps = kMaxKernelTerms;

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

// Samples p ... p + count - 1 of the mirrored signal x of N >= 1 samples
// (continued with period 2N) into out; out overlaps no sample of x.
void copyMirrored(KernelPath path, const double* x, std::int64_t N, std::int64_t p, std::int64_t count, double* out);

// out[k] = sum over the taps t, in order, of coefficient[t] * sources[t][k],
// from +0.0, for 0 <= k < length (simd_kernels.h), on the given path; ahead,
// if given, a run of length doubles fetched into the cache meanwhile.
void weightedSum(KernelPath path, const double* const* sources, const double* coefficients, int count, double* out,
                 std::ptrdiff_t length, const double* ahead = nullptr);
// weightedSum that also tells whether sources[0][0 ... length) is finite,
// from the reads the sums make (false when count is 0).
bool weightedSumFirstFinite(KernelPath path, const double* const* sources, const double* coefficients, int count,
                            double* out, std::ptrdiff_t length, const double* ahead);
// Two weightedSums of count >= 1 terms over count + 1 sources, with the same
// coefficients: second over sources[0 ... count), first over sources[1 ...
// count], each from its first product, so that a zero sum may be -0.0
// (simd_kernels.h); bits 0 to 3 of the result tell whether
// sources[0], sources[1], first and second are finite.
unsigned weightedSumPair(KernelPath path, const double* const* sources, const double* coefficients, int count,
                         double* first, double* second, std::ptrdiff_t length);
bool allFinite(KernelPath path, const double* x, std::ptrdiff_t length);

// out[i] = x[length - 1 - i] for 0 <= i < length; out overlaps no element of x.
void copyReversed(KernelPath path, const double* x, std::ptrdiff_t length, double* out);

// out[k] = (A[k] + B[k]) + C[k], each the weightedSum of its tap set's
// coefficients over its own sources (sa, sb, sc: one per tap). ahead, if
// given, holds three runs of length doubles (each may be null), fetched into
// the cache while A, B and C are formed.
void weightedSumOfThree(KernelPath path, const TapSet& a, const double* const* sa, const TapSet& b,
                        const double* const* sb, const TapSet& c, const double* const* sc, double* out,
                        std::ptrdiff_t length, const double* const* ahead = nullptr);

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

// The sums over the taps alone (no NaN restored) of outputs first ... end - 1
// (0 <= first <= end <= N) of each tap set, output k at outputs[s][k - first];
// every element as convolveSignal forms it, whatever the range. Returns
// whether x[first ... end) is all finite: over ranges that cover the signal,
// whether restoreNaN is needed.
bool convolveOutputs(KernelPath path, const double* x, std::int64_t N, const TapSet* sets, double* const* outputs,
                     int setCount, std::int64_t first, std::int64_t end, ConvolutionScratch& scratch);

// Sets y[k] to NaN wherever the full sum over the dilated frame would meet an
// infinite or NaN sample of x on a zero slot or between the taps; y holds the
// sums over the taps. With few such samples the cost is that of finding them
// plus the outputs within their reach; otherwise O(N * taps), whatever the
// scale. Takes no memory.
void restoreNaN(const double* x, std::int64_t N, const TapSet& taps, double* y);

// Which columns of a column-major M x N matrix X hold an infinite or NaN
// element, one bit per column. A step notes each column as it reads it, so
// that a finite matrix costs no reading of its own; a matrix of short
// columns, where a check per column would not pay, is checked whole at once.
class NonFiniteColumns {
 public:
  // mayCheckWhole false: the columns are checked one by one however short
  // (for a step that reads only some of them).
  NonFiniteColumns(KernelPath path, const double* X, std::int64_t M, std::int64_t N, bool mayCheckWhole = true);

  // Notes whether column c is finite; called once for each column.
  void check(std::int64_t c) {
    if (!checkedWhole_ && !allFinite(path_, X_ + c * M_, M_)) flag(c);
  }
  // The same, ahead of checkOnce, by a step that reads column c whole
  // anyway: wantsAhead(c) says whether the step should tell, noteAhead(c,
  // finite) tells; checkOnce(c) afterwards reads it no more. Needs
  // trackAhead() first.
  bool wantsAhead(std::int64_t c) const { return !checkedWhole_ && !seen(c); }
  void noteAhead(std::int64_t c, bool finite) {
    seen_[static_cast<std::size_t>(c >> 6)] |= std::uint64_t{1} << (c & 63);
    if (!finite) flag(c);
  }
  void checkOnce(std::int64_t c) {
    if (seen_.empty() || !seen(c)) check(c);
  }
  void trackAhead() { seen_.assign(bits_.size(), 0); }

  bool any() const { return any_; }
  bool has(std::int64_t c) const { return bits_[static_cast<std::size_t>(c >> 6)] >> (c & 63) & 1; }

 private:
  void flag(std::int64_t c) {
    bits_[static_cast<std::size_t>(c >> 6)] |= std::uint64_t{1} << (c & 63);
    any_ = true;
  }

  KernelPath path_;
  const double* X_;
  std::int64_t M_;
  bool seen(std::int64_t c) const { return seen_[static_cast<std::size_t>(c >> 6)] >> (c & 63) & 1; }

  bool checkedWhole_;
  bool any_ = false;
  std::vector<std::uint64_t> bits_;
  std::vector<std::uint64_t> seen_;  // the columns noteAhead has been told of
};

// The NaNs that restoreNaN would put into the rows of a column-major M x N
// matrix X (element (r, c) at r + c * M) filtered along its rows, one mark
// per element. A step that forms the row filter a column at a time (a
// weighted sum of whole columns of X, the sums over the taps) completes its
// results with them after its pass over the matrix: only the rows that hold
// an infinite or NaN element are filtered for them, so the cost follows the
// elements that such samples reach.
class RowNaNMarks {
 public:
  // For each of setCount tap sets, the marks of its row filter of X into
  // marks[s]; the rows are looked for in the columns that flagged holds.
  // Memory: M * N bits per set, taken only when flagged holds any.
  static void find(const double* X, std::int64_t M, std::int64_t N, const NonFiniteColumns& flagged, const TapSet* sets,
                   int setCount, RowNaNMarks* marks);

  bool empty() const { return bits_.empty(); }

  // column[r] = NaN at every marked element (r, c), 0 <= r < M.
  void apply(std::int64_t c, double* column) const;

  // column[r] = NaN wherever a marked element (r', c) lies within
  // r - reach ... r + reach of the mirrored column: what a convolution along
  // column c that spans that window gives once the marks are set, whatever
  // else it sums. scratch holds M doubles.
  void spread(std::int64_t c, std::int64_t reach, double* column, double* scratch) const;

 private:
  bool anyIn(std::int64_t c) const;

  std::int64_t M_ = 0;
  std::vector<std::uint64_t> bits_;  // element (r, c) is bit r + c * M
};
