#include "exact/exact_axis.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <numeric>

#include "core/atrous_engine.h"

namespace {

// Outputs formed per weighted sum: the sources of a chunk stay in the
// first-level cache.
constexpr std::int64_t kChunkDoubles = 2048;
constexpr int kSumTerms = kMaxKernelTerms;

inline std::int64_t floorMod(std::int64_t p, std::int64_t period) {
  const std::int64_t q = p % period;
  return q < 0 ? q + period : q;
}

struct Tap {
  int offset;  // in units of the shift
  double coefficient;
};

// Perfect-reconstruction synthesis: filterH7 and filterK7 with 7/128 in the
// place of 0.054685, and their companion filterL7 = (1 + H7 H5) / 2.
constexpr Tap kSynthesisLowpass[] = {{1, 0.125}, {0, 0.375}, {-1, 0.375}, {-2, 0.125}};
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

template <std::size_t Count>
int appendTaps(const Tap (&from)[Count], std::int64_t shift, const double* line, Extension extension, LineTap* taps,
               int count) {
  for (const Tap& t : from) taps[count++] = LineTap{line, extension, t.coefficient, t.offset * shift};
  return count;
}

// target = the sum of coefficient * source over the terms, in order, in
// groups of at most seven (each later group starting from the sum so far);
// sums holds 2 * length doubles. target overlaps no source.
void sumInGroups(KernelPath path, const double* const* sources, const double* coefficients, int count, double* target,
                 std::int64_t length, double* sums) {
  if (count <= kSumTerms) {
    weightedSum(path, sources, coefficients, count, target, length);
    return;
  }
  int done = kSumTerms;
  double* sum = sums;
  weightedSum(path, sources, coefficients, kSumTerms, sum, length);
  while (done < count) {
    const int group = std::min(kSumTerms - 1, count - done);
    const double* groupSources[kSumTerms];
    double groupCoefficients[kSumTerms];
    groupSources[0] = sum;
    groupCoefficients[0] = 1.0;
    for (int t = 0; t < group; ++t) {
      groupSources[t + 1] = sources[done + t];
      groupCoefficients[t + 1] = coefficients[done + t];
    }
    done += group;
    double* next = done == count ? target : (sum == sums ? sums + length : sums);
    weightedSum(path, groupSources, groupCoefficients, group + 1, next, length);
    sum = next;
  }
}

// ---------------------------------------------------------------------------
// Cyclic solves of the normal equations.
//
// With g = gcd(d', 2N) the positions of a period fall into g cycles
// r, r + d', r + 2d', ... (mod 2N) of 2N / g positions each, and the forward
// filters couple only positions of one cycle. The mirror p -> -1 - p maps
// cycle r onto cycle g - 1 - r; for even g that is another cycle, so the
// samples of x are the values of the cycles r < g / 2, each sample once.
// On such a cycle, with u_m the value at its m-th position, the normal
// equations of the given coefficients (weighted by how many of the two
// mirrored copies of each equation lie among the given samples) form a
// cyclic banded system of half-bandwidth 3. For g = 1 (only N = 2 at j = 0)
// the one cycle holds every sample twice and is solved densely on x itself.

// The forward filters on a cycle: LOWPASS(m) = (u[m+2] + 3u[m+1] + 3u[m] + u[m-1]) / 8,
// DETAIL(m) = 2u[m+1] - 2u[m].
constexpr Tap kCycleLowpass[] = {{2, 0.125}, {1, 0.375}, {0, 0.375}, {-1, 0.125}};
constexpr Tap kCycleDetail[] = {{1, 2.0}, {0, -2.0}};

// Systems up to this size are factored densely.
constexpr std::int64_t kDenseLimit = 16;

// Cholesky factor of a cyclic banded matrix of half-bandwidth 3 and size
// n >= kDenseLimit: rows i < n - 3 keep the band L(i, i-3 ... i); the last
// three rows fill in completely (the corner). O(n) to factor and to apply.
class CyclicBandFactor {
 public:
  // entries[i * 7 + 3 + t] is A(i, (i + t) mod n) for -3 <= t <= 3.
  void factor(const double* entries, std::int64_t n, std::vector<double>& storage) {
    n_ = n;
    storage.assign(static_cast<std::size_t>(4 * n + 3 * n), 0.0);
    band_ = storage.data();
    tail_ = band_ + 4 * n;
    for (std::int64_t i = 0; i < n; ++i) {
      for (std::int64_t k = first(i); k <= i; ++k) {
        double sum = matrix(entries, i, k);
        for (std::int64_t m = std::max(first(i), first(k)); m < k; ++m) sum = sum - at(i, m) * at(k, m);
        at(i, k) = k < i ? sum / at(k, k) : std::sqrt(sum);
      }
    }
  }

  // Solves A u = b in place for `width` right-hand sides stored as rows of b
  // (row i at b + i * width).
  void solve(double* b, std::int64_t width) const {
    for (std::int64_t i = 0; i < n_; ++i) {
      double* bi = b + i * width;
      for (std::int64_t m = first(i); m < i; ++m) subtractScaled(bi, at(i, m), b + m * width, width);
      divide(bi, at(i, i), width);
    }
    for (std::int64_t i = n_ - 1; i >= 0; --i) {
      double* bi = b + i * width;
      const std::int64_t bandEnd = std::min(i + 3, n_ - 4);
      for (std::int64_t k = i + 1; k <= bandEnd; ++k) subtractScaled(bi, at(k, i), b + k * width, width);
      for (std::int64_t k = std::max(n_ - 3, i + 1); k < n_; ++k) subtractScaled(bi, at(k, i), b + k * width, width);
      divide(bi, at(i, i), width);
    }
  }

  static void subtractScaled(double* __restrict to, double factor, const double* __restrict from, std::int64_t width) {
    for (std::int64_t w = 0; w < width; ++w) to[w] = to[w] - factor * from[w];
  }
  static void addScaled(double* __restrict to, double factor, const double* __restrict from, std::int64_t width) {
    for (std::int64_t w = 0; w < width; ++w) to[w] = to[w] + factor * from[w];
  }
  static void divide(double* to, double divisor, std::int64_t width) {
    for (std::int64_t w = 0; w < width; ++w) to[w] = to[w] / divisor;
  }

 private:
  std::int64_t first(std::int64_t i) const { return i < n_ - 3 ? std::max<std::int64_t>(0, i - 3) : 0; }
  double matrix(const double* entries, std::int64_t i, std::int64_t k) const {
    const std::int64_t below = i - k;
    if (below <= 3) return entries[i * 7 + 3 - below];
    if (below >= n_ - 3) return entries[i * 7 + 3 + (n_ - below)];
    return 0.0;
  }
  double& at(std::int64_t i, std::int64_t m) const {
    return i < n_ - 3 ? band_[i * 4 + (i - m)] : tail_[(i - (n_ - 3)) * n_ + m];
  }

  std::int64_t n_ = 0;
  double* band_ = nullptr;
  double* tail_ = nullptr;
};

// Dense Cholesky of an n x n symmetric matrix (row-major), in place.
void denseFactor(double* a, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i) {
    for (std::int64_t k = 0; k <= i; ++k) {
      double sum = a[i * n + k];
      for (std::int64_t m = 0; m < k; ++m) sum = sum - a[i * n + m] * a[k * n + m];
      a[i * n + k] = k < i ? sum / a[k * n + k] : std::sqrt(sum);
    }
  }
}

void denseSolve(const double* a, std::int64_t n, double* b, std::int64_t width) {
  for (std::int64_t i = 0; i < n; ++i) {
    for (std::int64_t m = 0; m < i; ++m)
      CyclicBandFactor::subtractScaled(b + i * width, a[i * n + m], b + m * width, width);
    CyclicBandFactor::divide(b + i * width, a[i * n + i], width);
  }
  for (std::int64_t i = n - 1; i >= 0; --i) {
    for (std::int64_t k = i + 1; k < n; ++k)
      CyclicBandFactor::subtractScaled(b + i * width, a[k * n + i], b + k * width, width);
    CyclicBandFactor::divide(b + i * width, a[i * n + i], width);
  }
}

// The factor of one cycle's normal equations, which depend only on which
// of its positions hold given coefficients (and how many of the two mirrored
// copies): its pattern.
struct CycleFactor {
  std::int64_t N = -1, spacing = -1;
  std::vector<unsigned char> pattern;
  std::vector<double> storage;  // dense: the solution's weights; banded: CyclicBandFactor's
  CyclicBandFactor band;
};

}  // namespace

// The factors of the last cycles solved, whatever lines they came from: the
// lines of one axis repeat the same few patterns.
struct CycleFactorCache {
  static constexpr int kEntries = 16;
  CycleFactor entries[kEntries];
  int next = 0;
};

namespace {

void factorCycle(const std::vector<unsigned char>& pattern, std::int64_t unknowns, bool dense,
                 const std::int64_t* unknownOf, std::int64_t cycleLength, CycleFactor& factor) {
  std::vector<double> entries(static_cast<std::size_t>(dense ? unknowns * unknowns : 7 * unknowns), 0.0);
  auto addRow = [&](std::int64_t m, double weight, const Tap* row, int taps) {
    for (int a = 0; a < taps; ++a) {
      const std::int64_t i = unknownOf[floorMod(m + row[a].offset, cycleLength)];
      for (int b = 0; b < taps; ++b) {
        const double product = weight * row[a].coefficient * row[b].coefficient;
        if (dense)
          entries[i * unknowns + unknownOf[floorMod(m + row[b].offset, cycleLength)]] += product;
        else
          entries[i * 7 + 3 + (row[b].offset - row[a].offset)] += product;
      }
    }
  };
  for (std::int64_t m = 0; m < cycleLength; ++m) {
    const double weight = (pattern[m] & 1 ? 1.0 : 0.0) + (pattern[m] & 2 ? 1.0 : 0.0);
    if (weight == 0.0) continue;  // an undetermined position
    addRow(m, weight, kCycleLowpass, 4);
    addRow(m, weight, kCycleDetail, 2);
  }
  factor.pattern = pattern;
  if (dense) {
    // The solution itself as weights of the gathered coefficients:
    // u = A^-1 (H^T LOWPASS + G^T DETAIL), row i of weights for (LOWPASS_m, DETAIL_m), m = 0 ... L - 1.
    denseFactor(entries.data(), unknowns);
    std::vector<double> inverse(static_cast<std::size_t>(unknowns * unknowns), 0.0);
    for (std::int64_t i = 0; i < unknowns; ++i) inverse[i * unknowns + i] = 1.0;
    denseSolve(entries.data(), unknowns, inverse.data(), unknowns);
    factor.storage.assign(static_cast<std::size_t>(unknowns * 2 * cycleLength), 0.0);
    for (std::int64_t i = 0; i < unknowns; ++i) {
      for (std::int64_t m = 0; m < cycleLength; ++m) {
        if (pattern[m] == 0) continue;
        double* weights = factor.storage.data() + (i * cycleLength + m) * 2;
        for (const Tap& t : kCycleLowpass)
          weights[0] =
              weights[0] + inverse[i * unknowns + unknownOf[floorMod(m + t.offset, cycleLength)]] * t.coefficient;
        for (const Tap& t : kCycleDetail)
          weights[1] =
              weights[1] + inverse[i * unknowns + unknownOf[floorMod(m + t.offset, cycleLength)]] * t.coefficient;
      }
    }
  } else {
    factor.band.factor(entries.data(), unknowns, factor.storage);
  }
}

// Cycles r = 0 ... g/2 - 1 are solved a block at a time: consecutive cycles
// hold consecutive positions (r + m d'), so a block of them is one cycle of
// samples B * width doubles wide, as long as no position of the block crosses
// N or 2N (nor its mirror s(p)), where the pattern could change.
void solveCycles(KernelPath path, const ExactAxis& axis, const double* LOWPASS, const double* DETAIL, double* out,
                 std::int64_t width, LineScratch& scratch) {
  const std::int64_t N = axis.N, period = axis.period, spacing = axis.spacing;
  const std::int64_t g = std::gcd(spacing, period);
  const std::int64_t cycleLength = period / g;
  const std::int64_t cycles = g == 1 ? 1 : g / 2;
  const bool folded = g == 1;
  const std::int64_t unknowns = folded ? N : cycleLength;
  const bool dense = unknowns < kDenseLimit;
  constexpr std::int64_t kBlockDoubles = 1024;
  const std::int64_t largestBlock = folded ? 1 : std::max<std::int64_t>(1, kBlockDoubles / width);

  std::vector<std::int64_t> position(static_cast<std::size_t>(cycleLength)), mirror(position.size()),
      unknownOf(position.size());
  std::vector<unsigned char> pattern(position.size());
  CycleFactorCache& cache = scratch.factors();
  const std::size_t sampleBytes = static_cast<std::size_t>(width) * sizeof(double);

  for (std::int64_t r0 = 0; r0 < cycles;) {
    std::int64_t block = std::min(largestBlock, cycles - r0);
    std::int64_t q = r0;
    for (std::int64_t m = 0; m < cycleLength; ++m, q = q + spacing >= period ? q + spacing - period : q + spacing) {
      const std::int64_t s = floorMod(period - 1 - spacing - q, period);
      position[m] = q;
      mirror[m] = s;
      pattern[m] = static_cast<unsigned char>((q < N ? 1 : 0) | (s < N ? 2 : 0));
      // q rises with r and s falls: the block ends before either crosses.
      block = std::min(block, q < N ? N - q : period - q);
      block = std::min(block, s < N ? s + 1 : s - N + 1);
      if (folded) {
        unknownOf[m] = q < N ? q : period - 1 - q;
      } else {
        unknownOf[m] = m;
      }
    }
    const CycleFactor* factor = nullptr;
    for (const CycleFactor& f : cache.entries)
      if (f.N == N && f.spacing == spacing && f.pattern == pattern) factor = &f;
    if (factor == nullptr) {
      CycleFactor& f = cache.entries[cache.next];
      cache.next = (cache.next + 1) % CycleFactorCache::kEntries;
      factorCycle(pattern, unknowns, dense, unknownOf.data(), cycleLength, f);
      f.N = N;
      f.spacing = spacing;
      factor = &f;
    }

    const std::int64_t blockWidth = block * width;
    // Dense: every gathered coefficient kept, then one weighted sum per
    // unknown. Banded: each gathered coefficient added into the right-hand
    // side at once, then the solve.
    const std::int64_t gathered = dense ? 2 * cycleLength : 2;
    double* rhs = scratch.solve(static_cast<std::size_t>((unknowns + gathered) * blockWidth));
    double* gatheredBase = rhs + unknowns * blockWidth;
    if (!dense) std::fill(rhs, rhs + unknowns * blockWidth, 0.0);
    for (std::int64_t m = 0; m < cycleLength; ++m) {
      const bool atQ = pattern[m] & 1, atS = pattern[m] & 2;
      if (!atQ && !atS) continue;
      double* lowpassSum = gatheredBase + (dense ? 2 * m : 0) * blockWidth;
      double* detailSum = lowpassSum + blockWidth;
      // The two mirrored copies of the equations, summed: LOWPASS(s) stands
      // for LOWPASS(q), -DETAIL(s) for DETAIL(q). Along the block q rises, s falls.
      const double* lowQ = LOWPASS + position[m] * width;
      const double* detQ = DETAIL + position[m] * width;
      const double* lowS = LOWPASS + mirror[m] * width;
      const double* detS = DETAIL + mirror[m] * width;
      if (width == 1) {
        if (atQ && atS) {
          for (std::int64_t i = 0; i < block; ++i) lowpassSum[i] = lowQ[i] + lowS[-i];
          for (std::int64_t i = 0; i < block; ++i) detailSum[i] = detQ[i] - detS[-i];
        } else if (atQ) {
          for (std::int64_t i = 0; i < block; ++i) lowpassSum[i] = lowQ[i];
          for (std::int64_t i = 0; i < block; ++i) detailSum[i] = detQ[i];
        } else {
          for (std::int64_t i = 0; i < block; ++i) lowpassSum[i] = lowS[-i];
          for (std::int64_t i = 0; i < block; ++i) detailSum[i] = -detS[-i];
        }
      } else {
        for (std::int64_t i = 0; i < block; ++i) {
          const double* lq = lowQ + i * width;
          const double* dq = detQ + i * width;
          const double* ls = lowS - i * width;
          const double* ds = detS - i * width;
          double* low = lowpassSum + i * width;
          double* det = detailSum + i * width;
          if (atQ && atS) {
            for (std::int64_t w = 0; w < width; ++w) low[w] = lq[w] + ls[w];
            for (std::int64_t w = 0; w < width; ++w) det[w] = dq[w] - ds[w];
          } else if (atQ) {
            std::memcpy(low, lq, sampleBytes);
            std::memcpy(det, dq, sampleBytes);
          } else {
            std::memcpy(low, ls, sampleBytes);
            for (std::int64_t w = 0; w < width; ++w) det[w] = -ds[w];
          }
        }
      }
      if (dense) continue;
      for (const Tap& t : kCycleLowpass)
        CyclicBandFactor::addScaled(rhs + unknownOf[floorMod(m + t.offset, cycleLength)] * blockWidth, t.coefficient,
                                    lowpassSum, blockWidth);
      for (const Tap& t : kCycleDetail)
        CyclicBandFactor::addScaled(rhs + unknownOf[floorMod(m + t.offset, cycleLength)] * blockWidth, t.coefficient,
                                    detailSum, blockWidth);
    }
    if (dense) {
      const double* sources[2 * kDenseLimit];
      double coefficients[2 * kDenseLimit];
      for (std::int64_t i = 0; i < unknowns; ++i) {
        int count = 0;
        for (std::int64_t m = 0; m < 2 * cycleLength; ++m) {
          const double weight = factor->storage[i * 2 * cycleLength + m];
          if (pattern[m / 2] == 0) continue;
          sources[count] = gatheredBase + m * blockWidth;
          coefficients[count++] = weight;
        }
        sumInGroups(path, sources, coefficients, count, rhs + i * blockWidth, blockWidth,
                    scratch.sums(static_cast<std::size_t>(2 * blockWidth)));
      }
    } else {
      factor->band.solve(rhs, blockWidth);
    }
    for (std::int64_t m = 0; m < cycleLength; ++m) {
      const double* solved = rhs + unknownOf[m] * blockWidth;
      const std::int64_t p = position[m];
      if (p < N) {
        std::memcpy(out + p * width, solved, static_cast<std::size_t>(blockWidth) * sizeof(double));
      } else if (width == 1) {
        double* to = out + (period - 1 - p);
        for (std::int64_t i = 0; i < block; ++i) to[-i] = solved[i];
      } else {
        for (std::int64_t i = 0; i < block; ++i)
          std::memcpy(out + (period - 1 - p - i) * width, solved + i * width, sampleBytes);
      }
    }
    r0 += block;
  }
}

}  // namespace

ExactAxis exactAxisOf(int j, std::int64_t N) {
  ExactAxis axis{};
  axis.N = N;
  axis.period = 2 * N;
  if (N <= 0) {
    axis.kind = AxisCase::kEmpty;
    return axis;
  }
  std::int64_t spacing = 1 % axis.period;
  for (int i = 0; i < j; ++i) spacing = (2 * spacing) % axis.period;
  axis.spacing = spacing;
  axis.shift = spacing <= N ? spacing : spacing - axis.period;
  const std::int64_t reach = 3 * (axis.shift < 0 ? -axis.shift : axis.shift);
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

std::int64_t extendedIndex(const ExactAxis& axis, Extension extension, std::int64_t p, bool* negate) {
  *negate = false;
  const std::int64_t q = floorMod(p, axis.period);
  if (q < axis.N) return q;
  if (extension == Extension::kSignal) return axis.period - 1 - q;
  const std::int64_t s = floorMod(axis.period - 1 - axis.spacing - q, axis.period);
  assert(s < axis.N);
  *negate = extension == Extension::kOdd;
  return s;
}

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

int appendOperatorTaps(const ExactAxis& axis, Operator op, bool oneSided, const double* line, LineTap* taps,
                       int count) {
  const std::int64_t shift = axis.shift;
  if (op == Operator::kForwardSmoothing)
    return appendTaps(kForwardLowpass, shift, line, Extension::kSignal, taps, count);
  const Extension extension =
      op == Operator::kLowpass ? Extension::kEven : (op == Operator::kDetail ? Extension::kOdd : Extension::kSignal);
  switch (axis.kind) {
    case AxisCase::kIdentity:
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
    const std::int64_t q = floorMod(p, period);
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

LineScratch::LineScratch() : factors_(new CycleFactorCache) {}
LineScratch::~LineScratch() = default;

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
  const std::int64_t chunk = std::max<std::int64_t>(1, kChunkDoubles / width);
  const std::int64_t chunkDoubles = chunk * width;
  double* runs = scratch.runs(static_cast<std::size_t>(count * chunkDoubles));
  double* sums = scratch.sums(static_cast<std::size_t>(2 * chunkDoubles));

  // Chunks within reach of an end are kept apart from the others, so that
  // only they copy extended runs.
  std::int64_t reach = 0;
  for (int t = 0; t < count; ++t) reach = std::max(reach, taps[t].offset < 0 ? -taps[t].offset : taps[t].offset);
  const std::int64_t interiorFirst = std::clamp(reach, first, end);
  const std::int64_t bounds[4] = {first, interiorFirst, std::max(interiorFirst, std::clamp(N - reach, first, end)),
                                  end};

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
        if (from >= 0 && b + tap.offset <= N) {
          sources[t] = tap.line + from * width;
        } else if (b - a == 1) {
          bool negate;
          sources[t] = tap.line + extendedIndex(axis, tap.extension, from, &negate) * width;
          if (negate) coefficients[t] = -tap.coefficient;
        } else {
          double* run = runs + t * chunkDoubles;
          copyExtended(axis, tap.extension, tap.line, width, from, b - a, run);
          sources[t] = run;
        }
      }
      sumInGroups(path, sources, coefficients, count, out + (a - first) * width, length, sums);
    }
  }
}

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
    int count = appendOperatorTaps(axis, Operator::kLowpass, zones[z].oneSided, LOWPASS, taps, 0);
    count = appendOperatorTaps(axis, Operator::kDetail, zones[z].oneSided, DETAIL, taps, count);
    combineLines(path, axis, taps, count, width, zones[z].first, zones[z].end, out + zones[z].first * width, scratch);
  }
}

void smoothLines(KernelPath path, const ExactAxis& axis, const double* line, double* out, std::int64_t width,
                 LineScratch& scratch) {
  if (axis.kind == AxisCase::kEmpty) return;
  LineTap taps[kMaxLineTaps];
  const int count = appendOperatorTaps(axis, Operator::kForwardSmoothing, false, line, taps, 0);
  combineLines(path, axis, taps, count, width, 0, axis.N, out, scratch);
}
