// SPDX-License-Identifier: BSD-3-Clause
#include "exact/exact_axis.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "core/atrous_engine.h"
#include "exact/cyclic_band.h"

namespace {

// Outputs formed per weighted sum: the sources of a chunk stay in the
// first-level cache.
constexpr std::int64_t kChunkDoubles = 2048;

// Offsets are scaled by the signed shift in appendTaps, so one table serves every scale, and a
// negative shift turns the whole filter around without a second table.
struct Tap {
  int offset;  // in units of the shift
  double coefficient;
};

// Perfect-reconstruction synthesis: filterH7 and filterK7 with 7/128 in the
// place of 0.054685, and their companion filterL7 = (1 + H7 H5) / 2.
constexpr Tap kSynthesisLowpass[] = {{1, 0.125}, {0, 0.375}, {-1, 0.375}, {-2, 0.125}};
// Antisymmetric about offset -1/2, so the coefficients sum to 0 and a constant stretch adds
// nothing, while the lowpass taps sum to 1.
constexpr Tap kSynthesisDetail[] = {{2, -0.0078125}, {1, -0.0546875}, {0, -0.171875},
                                    {-1, 0.171875},  {-2, 0.0546875}, {-3, 0.0078125}};
constexpr Tap kSynthesisCompanion[] = {{3, 0.0078125},  {2, 0.046875},  {1, 0.1171875}, {0, 0.65625},
                                       {-1, 0.1171875}, {-2, 0.046875}, {-3, 0.0078125}};
// One-sided: z H(z) - (z^2 + 4z + 7)(z - 1) / 8 = 1, so x[n] = LOWPASS[n + shift]
// - (7 DETAIL[n] + 4 DETAIL[n + shift] + DETAIL[n + 2 shift]) / 16, reading
// only away from the undetermined positions; the companion is
// (1 + z H(z)) / 2 = (9 + 3z + 3z^2 + z^3) / 16.
constexpr Tap kOneSidedLowpass[] = {{1, 1.0}};
constexpr Tap kOneSidedDetail[] = {{0, -0.4375}, {1, -0.25}, {2, -0.0625}};
constexpr Tap kOneSidedCompanion[] = {{0, 0.5625}, {1, 0.1875}, {2, 0.1875}, {3, 0.0625}};
// d' = N: z^2 = 1, H(z) = (1 + z) / 2 and G(z) = 2(z - 1), so x = LOWPASS - DETAIL / 4
// and the companion is (3 + z) / 4.
constexpr Tap kHalfLowpass[] = {{0, 1.0}};
constexpr Tap kHalfDetail[] = {{0, -0.25}};
constexpr Tap kHalfCompanion[] = {{0, 0.75}, {1, 0.25}};
// d' = 0: z = 1, LOWPASS = x and DETAIL = 0.
constexpr Tap kIdentity[] = {{0, 1.0}};
// The forward smoothing filterH5: offsets +2, +1, 0, -1.
constexpr Tap kForwardLowpass[] = {{2, 0.125}, {1, 0.375}, {0, 0.375}, {-1, 0.125}};

// Adds one table's taps behind the count already present and returns the new count, so calls can
// be chained over one array. Nothing checks the capacity: the caller provides room, as with
// kMaxLineTaps. With shift -2, a table offset of 2 becomes -4 samples.
template <std::size_t Count>
int appendTaps(const Tap (&from)[Count], std::int64_t shift, const double* line, Extension extension, LineTap* taps,
               int count) {
  for (const Tap& t : from) taps[count++] = LineTap{line, extension, t.coefficient, t.offset * shift};
  return count;
}

}  // namespace

// Up to kMaxKernelTerms terms go straight to target and leave sums untouched. Beyond that, each
// later call gives its first slot to the running sum with coefficient 1, so it takes one new term
// fewer: with a limit of 7, ten terms go as 7, then the sum plus 3.
void sumInGroups(KernelPath path, const double* const* sources, const double* coefficients, int count, double* target,
                 std::int64_t length, double* sums) {
  if (count <= kMaxKernelTerms) {
    weightedSum(path, sources, coefficients, count, target, length);
    return;
  }
  int done = kMaxKernelTerms;
  double* sum = sums;
  weightedSum(path, sources, coefficients, kMaxKernelTerms, sum, length);
  while (done < count) {
    const int group = std::min(kMaxKernelTerms - 1, count - done);
    const double* groupSources[kMaxKernelTerms];
    double groupCoefficients[kMaxKernelTerms];
    groupSources[0] = sum;
    groupCoefficients[0] = 1.0;
    for (int t = 0; t < group; ++t) {
      groupSources[t + 1] = sources[done + t];
      groupCoefficients[t + 1] = coefficients[done + t];
    }
    done += group;
    // Partial sums alternate between the two halves of sums, so a call never writes to the half it
    // reads its running sum from. Only the last group writes target.
    double* next = done == count ? target : (sum == sums ? sums + length : sums);
    weightedSum(path, groupSources, groupCoefficients, group + 1, next, length);
    sum = next;
  }
}

// Classifies the axis from d' and 3|shift|. For N = 10, j = 1: d' = 2, reach 6, so kLocal with
// samples 0 to 5 one-sided. For N = 9, j = 4: d' = 16, shift -2, reach 6, so samples 3 to 8 are
// one-sided. For N = 10, j = 2: reach 12 exceeds 10, so kGlobal.
ExactAxis exactAxisOf(int j, std::int64_t N) {
  ExactAxis axis{};
  axis.N = N;
  axis.period = 2 * N;
  // This has to return before the remainders below, which would divide by a period of 0.
  if (N <= 0) {
    axis.kind = AxisCase::kEmpty;
    return axis;
  }
  std::int64_t spacing = 1 % axis.period;
  // Reducing after every doubling keeps the intermediate value below 4N, whatever j is.
  for (int i = 0; i < j; ++i) spacing = (2 * spacing) % axis.period;
  axis.spacing = spacing;
  axis.shift = spacing <= N ? spacing : spacing - axis.period;
  const std::int64_t reach = 3 * (axis.shift < 0 ? -axis.shift : axis.shift);
  // The two special spacings must be tested before the reach: d' = 0 has reach 0 and would pass
  // for kLocal, and d' = N has reach 3N and would fall to kGlobal.
  if (spacing == 0) {
    axis.kind = AxisCase::kIdentity;
  } else if (spacing == N) {
    axis.kind = AxisCase::kHalfPeriod;
  } else if (reach <= N) {
    axis.kind = AxisCase::kLocal;
    axis.oneSidedFirst = axis.shift > 0 ? 0 : N - reach;
    axis.oneSidedEnd = axis.shift > 0 ? reach : N;
  } else {
    axis.kind = AxisCase::kGlobal;
  }
  return axis;
}

// Folds p into one period, returns positions inside the line as they are, and reflects the rest.
// With N = 12 and d' = 4, position 12 stands for sample 11 of a signal but for sample 7 of a
// plane, negated if kOdd.
std::int64_t extendedIndex(const ExactAxis& axis, Extension extension, std::int64_t p, bool* negate) {
  *negate = false;
  const std::int64_t q = foldIntoPeriod(p, axis.period);
  if (q < axis.N) return q;
  if (extension == Extension::kSignal) return axis.period - 1 - q;
  // The difference is negative once q passes 2N - 1 - d', hence the second fold.
  const std::int64_t s = foldIntoPeriod(axis.period - 1 - axis.spacing - q, axis.period);
  // Undetermined positions reflect onto one another and never reach a sample: with N = 12 and d' =
  // 4, position 20 gives 23. Such an index would lie outside the line.
  assert(s < axis.N);
  *negate = extension == Extension::kOdd;
  return s;
}

// The zones come in ascending order, leave no gap in 0 to N - 1 and are never empty: a one-sided
// range that covers the axis gives a single zone. kEmpty and kGlobal have none, so
// reconstructLines deals with them beforehand.
int zonesOf(const ExactAxis& axis, Zone* zones) {
  if (axis.kind == AxisCase::kEmpty || axis.kind == AxisCase::kGlobal) return 0;
  if (axis.kind != AxisCase::kLocal) {
    zones[0] = Zone{0, axis.N, false};
    return 1;
  }
  int count = 0;
  if (axis.oneSidedFirst > 0) zones[count++] = Zone{0, axis.oneSidedFirst, false};
  zones[count++] = Zone{axis.oneSidedFirst, axis.oneSidedEnd, true};
  if (axis.oneSidedEnd < axis.N) zones[count++] = Zone{axis.oneSidedEnd, axis.N, false};
  return count;
}

// Chooses the table by operator, axis case and zone; oneSided matters only for kLocal.
int appendOperatorTaps(const ExactAxis& axis, Operator op, bool oneSided, const double* line, LineTap* taps,
                       int count) {
  const std::int64_t shift = axis.shift;
  // Decided before the switch because the forward filter is the same in every case, which lets
  // smoothLines serve a kGlobal axis too.
  if (op == Operator::kForwardSmoothing)
    return appendTaps(kForwardLowpass, shift, line, Extension::kSignal, taps, count);
  const Extension extension =
      op == Operator::kLowpass ? Extension::kEven : (op == Operator::kDetail ? Extension::kOdd : Extension::kSignal);
  switch (axis.kind) {
    case AxisCase::kIdentity:
      // DETAIL is zero here, so it contributes no taps.
      return op == Operator::kDetail ? count : appendTaps(kIdentity, shift, line, extension, taps, count);
    case AxisCase::kHalfPeriod:
      if (op == Operator::kLowpass) return appendTaps(kHalfLowpass, shift, line, extension, taps, count);
      if (op == Operator::kDetail) return appendTaps(kHalfDetail, shift, line, extension, taps, count);
      return appendTaps(kHalfCompanion, shift, line, extension, taps, count);
    case AxisCase::kLocal:
      if (oneSided) {
        if (op == Operator::kLowpass) return appendTaps(kOneSidedLowpass, shift, line, extension, taps, count);
        if (op == Operator::kDetail) return appendTaps(kOneSidedDetail, shift, line, extension, taps, count);
        return appendTaps(kOneSidedCompanion, shift, line, extension, taps, count);
      }
      if (op == Operator::kLowpass) return appendTaps(kSynthesisLowpass, shift, line, extension, taps, count);
      if (op == Operator::kDetail) return appendTaps(kSynthesisDetail, shift, line, extension, taps, count);
      return appendTaps(kSynthesisCompanion, shift, line, extension, taps, count);
    default:
      return count;
  }
}

namespace {

// Positions p ... p + count - 1 of the extended line into out, a run at a
// time: forward inside the line, backward (negated for kOdd) beyond it.
void copyExtended(const ExactAxis& axis, Extension extension, const double* line, std::int64_t width, std::int64_t p,
                  std::int64_t count, double* out) {
  const std::int64_t N = axis.N, period = axis.period;
  const std::size_t sampleBytes = static_cast<std::size_t>(width) * sizeof(double);
  while (count > 0) {
    // One request may cross several boundaries. With N = 10, a signal and p = -3, count = 5, the
    // first pass copies samples 2, 1, 0 and the second samples 0, 1.
    const std::int64_t q = foldIntoPeriod(p, period);
    std::int64_t run;
    if (q < N) {
      run = std::min(count, N - q);
      std::memcpy(out, line + q * width, static_cast<std::size_t>(run) * sampleBytes);
    } else {
      bool negate;
      const std::int64_t first = extendedIndex(axis, extension, q, &negate);
      // The index falls by one per position until q reaches 2N or it reaches 0.
      run = std::min({count, period - q, first + 1});
      const double* from = line + first * width;
      if (width == 1) {
        if (negate)
          for (std::int64_t i = 0; i < run; ++i) out[i] = -from[-i];
        else
          for (std::int64_t i = 0; i < run; ++i) out[i] = from[-i];
      } else {
        // Only the order of the samples is reversed; the doubles within a sample keep theirs.
        for (std::int64_t i = 0; i < run; ++i) {
          const double* sample = from - i * width;
          double* to = out + i * width;
          if (negate)
            for (std::int64_t w = 0; w < width; ++w) to[w] = -sample[w];
          else
            std::memcpy(to, sample, sampleBytes);
        }
      }
    }
    out += run * width;
    p += run;
    count -= run;
  }
}

}  // namespace

// Constructor and destructor are defined here because the header only declares CycleFactorCache,
// and unique_ptr needs the complete type to delete it.
LineScratch::LineScratch() : factors_(new CycleFactorCache) {}
LineScratch::~LineScratch() = default;

// Grows but never shrinks, and keeps old contents. Growing may move the storage, so a pointer from
// an earlier call is then invalid; the three buffers are separate, so growing one leaves pointers
// into the others valid.
double* LineScratch::runs(std::size_t count) {
  if (runs_.size() < count) runs_.resize(count);
  return runs_.data();
}

double* LineScratch::sums(std::size_t count) {
  if (sums_.size() < count) sums_.resize(count);
  return sums_.data();
}

double* LineScratch::solve(std::size_t count) {
  if (solve_.size() < count) solve_.resize(count);
  return solve_.data();
}

void combineLines(KernelPath path, const ExactAxis& axis, const LineTap* taps, int count, std::int64_t width,
                  std::int64_t first, std::int64_t end, double* out, LineScratch& scratch) {
  if (first >= end) return;
  const std::int64_t N = axis.N;
  // A sample wider than kChunkDoubles makes the quotient 0; a chunk still holds one whole sample.
  const std::int64_t chunk = std::max<std::int64_t>(1, kChunkDoubles / width);

  // Chunks within reach of an end are kept apart from the others, so that
  // only they copy extended runs. The scratch is as long as the chunks that
  // use it: the sums as the longest chunk, the runs as the longest chunk
  // near an end.
  std::int64_t reach = 0;
  for (int t = 0; t < count; ++t) reach = std::max(reach, taps[t].offset < 0 ? -taps[t].offset : taps[t].offset);
  // With N = 100 and reach 6 the bounds are 0, 6, 94, 100. With N = 10 the two end ranges would
  // overlap, and the outer max empties the interior instead: 0, 6, 6, 10.
  const std::int64_t interiorFirst = std::clamp(reach, first, end);
  const std::int64_t bounds[4] = {first, interiorFirst, std::max(interiorFirst, std::clamp(N - reach, first, end)),
                                  end};
  const std::int64_t longest = std::min(chunk, end - first);
  const std::int64_t runDoubles = std::min(longest, std::max(bounds[1] - bounds[0], bounds[3] - bounds[2])) * width;
  // Null only when both end ranges are empty; the interior chunks then read the lines directly and
  // never touch runs.
  double* runs = runDoubles > 0 ? scratch.runs(static_cast<std::size_t>(count * runDoubles)) : nullptr;
  double* sums = scratch.sums(static_cast<std::size_t>(2 * longest * width));

  const double* sources[kMaxLineTaps + 1];
  double coefficients[kMaxLineTaps + 1];
  for (int zone = 0; zone < 3; ++zone) {
    for (std::int64_t a = bounds[zone]; a < bounds[zone + 1]; a += chunk) {
      const std::int64_t b = std::min(bounds[zone + 1], a + chunk);
      const std::int64_t length = (b - a) * width;
      for (int t = 0; t < count; ++t) {
        const LineTap& tap = taps[t];
        const std::int64_t from = a + tap.offset;
        coefficients[t] = tap.coefficient;
        // The whole shifted chunk lies inside the line, so it is read in place.
        if (from >= 0 && b + tap.offset <= N) {
          sources[t] = tap.line + from * width;
        } else if (b - a == 1) {
          bool negate;
          // A single sample is contiguous wherever it is reflected to, so it needs no copy; its
          // sign moves into the coefficient. Wide samples, above half of kChunkDoubles, always
          // come this way near the ends.
          sources[t] = tap.line + extendedIndex(axis, tap.extension, from, &negate) * width;
          if (negate) coefficients[t] = -tap.coefficient;
        } else {
          // Each tap has its own slot, since all sources of a chunk must exist at once.
          double* run = runs + t * runDoubles;
          copyExtended(axis, tap.extension, tap.line, width, from, b - a, run);
          sources[t] = run;
        }
      }
      sumInGroups(path, sources, coefficients, count, out + (a - first) * width, length, sums);
    }
  }
}

// Runs zone by zone, each with its own taps. The inputs must stay intact throughout, because the
// taps of a later zone may read samples that an earlier zone has already produced in out.
void reconstructLines(KernelPath path, const ExactAxis& axis, const double* LOWPASS, const double* DETAIL, double* out,
                      std::int64_t width, LineScratch& scratch) {
  if (axis.kind == AxisCase::kEmpty) return;
  if (axis.kind == AxisCase::kGlobal) {
    solveCycles(path, axis, LOWPASS, DETAIL, out, width, scratch);
    return;
  }
  Zone zones[3];
  const int zoneCount = zonesOf(axis, zones);
  for (int z = 0; z < zoneCount; ++z) {
    LineTap taps[kMaxLineTaps];
    // Lowpass taps go first, then detail taps; this order fixes how the sum is rounded. The
    // two-sided formula needs the most, 4 + 6 = 10 taps.
    int count = appendOperatorTaps(axis, Operator::kLowpass, zones[z].oneSided, LOWPASS, taps, 0);
    count = appendOperatorTaps(axis, Operator::kDetail, zones[z].oneSided, DETAIL, taps, count);
    combineLines(path, axis, taps, count, width, zones[z].first, zones[z].end, out + zones[z].first * width, scratch);
  }
}

void smoothLines(KernelPath path, const ExactAxis& axis, const double* line, double* out, std::int64_t width,
                 LineScratch& scratch) {
  if (axis.kind == AxisCase::kEmpty) return;
  LineTap taps[kMaxLineTaps];
  // The signal's mirror defines every position, so one pass covers the whole axis without zones.
  const int count = appendOperatorTaps(axis, Operator::kForwardSmoothing, false, line, taps, 0);
  combineLines(path, axis, taps, count, width, 0, axis.N, out, scratch);
}
