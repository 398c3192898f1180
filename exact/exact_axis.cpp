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
// Terms of one weighted sum of the core's kernels.
constexpr int kSumTerms = 7;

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

  static void subtractScaled(double* to, double factor, const double* from, std::int64_t width) {
    for (std::int64_t w = 0; w < width; ++w) to[w] = to[w] - factor * from[w];
  }
  static void addScaled(double* to, double factor, const double* from, std::int64_t width) {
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

void solveCycles(const ExactAxis& axis, const double* LOWPASS, const double* DETAIL, double* out, std::int64_t width,
                 LineScratch& scratch) {
  const std::int64_t N = axis.N, period = axis.period, spacing = axis.spacing;
  const std::int64_t g = std::gcd(spacing, period);
  const std::int64_t cycleLength = period / g;
  const std::int64_t cycles = g == 1 ? 1 : g / 2;
  const bool folded = g == 1;
  const std::int64_t unknowns = folded ? N : cycleLength;
  const bool dense = unknowns < kDenseLimit;

  double* rhs = scratch.solve(static_cast<std::size_t>((unknowns + 2) * width));
  double* lowpassSum = rhs + unknowns * width;
  double* detailSum = lowpassSum + width;
  std::vector<double>& factorStorage = scratch.factor();
  std::vector<double> entries(static_cast<std::size_t>(dense ? unknowns * unknowns : 7 * unknowns));
  std::vector<double> denseMatrix;
  CyclicBandFactor band;
  const std::size_t bytes = static_cast<std::size_t>(width) * sizeof(double);

  for (std::int64_t r = 0; r < cycles; ++r) {
    std::fill(entries.begin(), entries.end(), 0.0);
    std::memset(rhs, 0, static_cast<std::size_t>(unknowns) * bytes);
    std::int64_t q = r;
    for (std::int64_t m = 0; m < cycleLength; ++m, q = q + spacing >= period ? q + spacing - period : q + spacing) {
      const std::int64_t s = floorMod(period - 1 - spacing - q, period);
      const bool atQ = q < N, atS = s < N;
      if (!atQ && !atS) continue;  // an undetermined position
      const double weight = (atQ ? 1.0 : 0.0) + (atS ? 1.0 : 0.0);
      // The two mirrored copies of the equations, summed: LOWPASS(s) stands
      // for LOWPASS(q), -DETAIL(s) for DETAIL(q).
      const double* lowQ = LOWPASS + q * width;
      const double* lowS = LOWPASS + s * width;
      const double* detQ = DETAIL + q * width;
      const double* detS = DETAIL + s * width;
      for (std::int64_t w = 0; w < width; ++w) {
        lowpassSum[w] = atQ && atS ? lowQ[w] + lowS[w] : (atQ ? lowQ[w] : lowS[w]);
        detailSum[w] = atQ && atS ? detQ[w] - detS[w] : (atQ ? detQ[w] : -detS[w]);
      }
      auto unknownAt = [&](int offset) -> std::int64_t {
        if (!folded) return floorMod(m + offset, cycleLength);
        const std::int64_t p = floorMod(q + offset * spacing, period);
        return p < N ? p : period - 1 - p;
      };
      auto addRow = [&](const Tap* row, int taps, const double* values) {
        for (int a = 0; a < taps; ++a) {
          const std::int64_t i = unknownAt(row[a].offset);
          CyclicBandFactor::addScaled(rhs + i * width, row[a].coefficient, values, width);
          for (int b = 0; b < taps; ++b) {
            const double product = weight * row[a].coefficient * row[b].coefficient;
            if (dense)
              entries[i * unknowns + unknownAt(row[b].offset)] += product;
            else
              entries[i * 7 + 3 + (row[b].offset - row[a].offset)] += product;
          }
        }
      };
      addRow(kCycleLowpass, 4, lowpassSum);
      addRow(kCycleDetail, 2, detailSum);
    }
    if (dense) {
      denseFactor(entries.data(), unknowns);
      denseSolve(entries.data(), unknowns, rhs, width);
    } else {
      band.factor(entries.data(), unknowns, factorStorage);
      band.solve(rhs, width);
    }
    q = r;
    for (std::int64_t m = 0; m < cycleLength; ++m, q = q + spacing >= period ? q + spacing - period : q + spacing) {
      const std::int64_t sample = q < N ? q : period - 1 - q;
      const std::int64_t unknown = folded ? sample : m;
      std::memcpy(out + sample * width, rhs + unknown * width, bytes);
    }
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
          for (std::int64_t n = 0; n < b - a; ++n) {
            bool negate;
            const double* sample = tap.line + extendedIndex(axis, tap.extension, from + n, &negate) * width;
            double* to = run + n * width;
            if (negate)
              for (std::int64_t w = 0; w < width; ++w) to[w] = -sample[w];
            else
              std::memcpy(to, sample, static_cast<std::size_t>(width) * sizeof(double));
          }
          sources[t] = run;
        }
      }
      double* target = out + (a - first) * width;
      if (count <= kSumTerms) {
        weightedSum(path, sources, coefficients, count, target, length);
        continue;
      }
      // Groups of terms, each later one starting from the sum so far.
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
        double* next = done == count ? target : (sum == sums ? sums + chunkDoubles : sums);
        weightedSum(path, groupSources, groupCoefficients, group + 1, next, length);
        sum = next;
      }
    }
  }
}

void reconstructLines(KernelPath path, const ExactAxis& axis, const double* LOWPASS, const double* DETAIL, double* out,
                      std::int64_t width, LineScratch& scratch) {
  if (axis.kind == AxisCase::kEmpty) return;
  if (axis.kind == AxisCase::kGlobal) {
    solveCycles(axis, LOWPASS, DETAIL, out, width, scratch);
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
