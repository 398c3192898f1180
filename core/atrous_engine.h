#pragma once

// The dilated convolution taken apart for the numeric steps: the nonzero taps
// of a dilated frame, scratch taken once per call of a step rather than once
// per row, and inner loops that sum many outputs at once. Every result is
// the one atrousConvolve gives, bit for bit.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/kernel_path.h"

constexpr int kMaxTaps = 7;

// The slots of a frame dilated to a scale that have a nonzero coefficient, in
// slot order. For a finite sample a zero slot adds a signed zero to a sum that
// starts at +0.0 and can never become -0.0, so leaving them out changes
// nothing; the NaN that an infinite or NaN sample on a zero slot or between
// the taps would make is put back by restoreNaN.
struct TapSet {
  int count;
  double coefficient[kMaxTaps];
  std::int64_t offset[kMaxTaps];  // position read, relative to the output position
  std::int64_t reach;             // the dilated frame spans k - reach ... k + reach
};

// Taps of the frame F (n slots, odd, n <= kMaxTaps) at scale j <= kMaxScale.
TapSet tapSetOf(const double* F, int j, int n);

// Index of position p in the mirrored signal of the given length, continued
// with period 2 * length (length >= 1).
std::int64_t mirroredIndexOutside(std::int64_t p, std::int64_t length);
inline std::int64_t mirroredIndex(std::int64_t p, std::int64_t length) {
  return p >= 0 && p < length ? p : mirroredIndexOutside(p, length);
}

// out[k] = sum over the taps t, in order, of coefficient[t] * sources[t][k],
// from +0.0, for 0 <= k < length (simd_kernels.h), on the given path.
void weightedSum(KernelPath path, const double* const* sources, const double* coefficients, int count, double* out,
                 std::ptrdiff_t length);
bool allFinite(KernelPath path, const double* x, std::ptrdiff_t length);
void transposeRuns16(KernelPath path, const double* runs, std::ptrdiff_t stride, std::ptrdiff_t length, double* out,
                     std::ptrdiff_t outStride);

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
// sums over the taps. Cost O(N * taps), whatever the scale.
void restoreNaN(const double* x, std::int64_t N, const TapSet& taps, double* y);

// Asks for the cache line holding p ahead of its use; nothing where the
// compiler has no such hint.
inline void prefetchLine(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

// Transposed stores between a tile of short runs and a large array, a tile
// at a time so that both sides stream. A tile holds `count` runs of `length`
// doubles, run i starting at tile + i * tileStride(length); the padding keeps
// the runs, read across, out of each other's cache sets.
constexpr int kTileRuns = 16;
inline std::int64_t tileStride(std::int64_t length) { return length + 8; }

// Run i of the tile becomes row first + i of the column-major M x length
// array (element (r, c) at r + c * M).
void storeRunsAsRows(const double* tile, int count, std::int64_t length, double* columnMajor, std::int64_t M,
                     std::int64_t first);
