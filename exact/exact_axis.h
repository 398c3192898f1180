// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The exact inverse along one axis, taken apart for the 1D and 2D steps.
//
// The forward step filters the signal mirrored with its edge samples
// repeated and continued with period 2N. On that period the tap spacing is
// d' = 2^j mod 2N, and the coefficient planes extend by
//   LOWPASS(p) = LOWPASS(s(p)), DETAIL(p) = -DETAIL(s(p)), s(p) = (-1 - d' - p) mod 2N,
// which leaves |shift| positions per period undetermined: [-shift, -1] for a
// positive shift, [N, N - shift - 1] for a negative one (shift = d' for
// d' <= N, d' - 2N otherwise). A sample whose synthesis taps avoid them is
// rebuilt by the perfect-reconstruction filters; the 3|shift| samples next to
// them by a one-sided formula; when 3|shift| > N no sample is far enough
// from them and the axis is solved as a whole (least squares, exact for the
// forward's own outputs).
//
// Every line here is a run of N samples of `width` doubles each (sample n at
// line + n * width): width 1 for a signal or a column of a column-major
// plane, width M for the rows of an M x N column-major plane, whose samples
// are then its columns.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/kernel_path.h"

enum class AxisCase {
  kEmpty,       // N = 0
  kIdentity,    // d' = 0: every tap falls on the sample itself, LOWPASS = x
  kHalfPeriod,  // d' = N: x = LOWPASS - DETAIL / 4
  kLocal,       // 3|shift| <= N: every sample by a local formula
  kGlobal,      // otherwise: banded cyclic solves of the normal equations (cyclic_band.h)
};

struct ExactAxis {
  std::int64_t N;
  std::int64_t period;   // 2N
  std::int64_t spacing;  // d' = 2^j mod 2N
  std::int64_t shift;    // d' when d' <= N, d' - 2N otherwise; 0 when d' = 0
  AxisCase kind;
  // Samples rebuilt by the one-sided formula (kLocal): the 3|shift| samples
  // next to the undetermined positions.
  std::int64_t oneSidedFirst, oneSidedEnd;
};

// The axis of N >= 0 samples at the scale 0 <= j <= 30. 2^j is reduced modulo
// 2N in 64 bits, so no product of the spacing overflows.
ExactAxis exactAxisOf(int j, std::int64_t N);

// How a line continues beyond its N samples.
enum class Extension {
  kSignal,  // the signal's mirror: p -> -1 - p, period 2N
  kEven,    // a lowpass plane: p -> s(p)
  kOdd,     // a detail plane: p -> s(p), negated
};

// The sample that position p (any value) of a line stands for, and whether it
// is negated there. For kEven and kOdd, p must not be an undetermined position.
std::int64_t extendedIndex(const ExactAxis& axis, Extension extension, std::int64_t p, bool* negate);

// One term of a combination of lines: coefficient * line(n + offset), the line
// continued as `extension` says.
struct LineTap {
  const double* line;
  Extension extension;
  double coefficient;
  std::int64_t offset;
};
constexpr int kMaxLineTaps = 24;

// The three operators an exact inverse is made of along an axis, x = P(LOWPASS)
// + Q(DETAIL), and the companion C = (1 + P H) / 2 (H the forward smoothing
// along the axis) that the 2D step applies to the other axis' detail.
enum class Operator { kLowpass, kDetail, kCompanion, kForwardSmoothing };

// The samples of an axis in runs that share one formula. At most three.
struct Zone {
  std::int64_t first, end;
  bool oneSided;
};
int zonesOf(const ExactAxis& axis, Zone* zones);

// Appends the taps of the operator on `line` in the given zone (kIdentity,
// kHalfPeriod, kLocal); returns the new count.
int appendOperatorTaps(const ExactAxis& axis, Operator op, bool oneSided, const double* line, LineTap* taps, int count);

// Working memory reused over the lines of one call, and the factors of the
// cycles solved so far (lines of one axis share them).
struct CycleFactorCache;
class LineScratch {
 public:
  LineScratch();
  ~LineScratch();
  LineScratch(const LineScratch&) = delete;
  LineScratch& operator=(const LineScratch&) = delete;

  double* runs(std::size_t count);
  double* sums(std::size_t count);
  double* solve(std::size_t count);
  CycleFactorCache& factors() { return *factors_; }

 private:
  std::vector<double> runs_, sums_, solve_;
  std::unique_ptr<CycleFactorCache> factors_;
};

// target = the sum of coefficient * source over the terms, in order, in
// groups of at most seven (each later group starting from the sum so far);
// sums holds 2 * length doubles. target overlaps no source.
void sumInGroups(KernelPath path, const double* const* sources, const double* coefficients, int count, double* target,
                 std::int64_t length, double* sums);

// out (samples first ... end - 1 of width doubles, from out[0]) receives the
// sum over the taps of coefficient * line(n + offset), each product rounded
// and added in tap order, in groups of at most seven terms (each later group
// starting from the previous group's sum). out overlaps no tap's line.
void combineLines(KernelPath path, const ExactAxis& axis, const LineTap* taps, int count, std::int64_t width,
                  std::int64_t first, std::int64_t end, double* out, LineScratch& scratch);

// out = the exact inverse along the axis of (LOWPASS, DETAIL), all three
// lines of N samples of width doubles; out overlaps neither input.
void reconstructLines(KernelPath path, const ExactAxis& axis, const double* LOWPASS, const double* DETAIL, double* out,
                      std::int64_t width, LineScratch& scratch);

// out = the forward smoothing (filterH5 with the signal's mirror) of `line`.
void smoothLines(KernelPath path, const ExactAxis& axis, const double* line, double* out, std::int64_t width,
                 LineScratch& scratch);
