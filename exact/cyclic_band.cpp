// SPDX-License-Identifier: BSD-3-Clause
#include "exact/cyclic_band.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "core/atrous_engine.h"

namespace {

struct CycleTap {
  int offset;  // in positions along the cycle
  double coefficient;
};

// The forward filters on a cycle: LOWPASS(m) = (u[m+2] + 3u[m+1] + 3u[m] + u[m-1]) / 8,
// DETAIL(m) = 2u[m+1] - 2u[m].
constexpr CycleTap kCycleLowpass[] = {{2, 0.125}, {1, 0.375}, {0, 0.375}, {-1, 0.125}};
constexpr CycleTap kCycleDetail[] = {{1, 2.0}, {0, -2.0}};

// Systems up to this size are factored densely.
constexpr std::int64_t kDenseLimit = 16;
// Doubles of a block of cycles solved together.
constexpr std::int64_t kBlockDoubles = 1024;

void subtractScaled(double* __restrict to, double factor, const double* __restrict from, std::int64_t width) {
  for (std::int64_t w = 0; w < width; ++w) to[w] = to[w] - factor * from[w];
}
void addScaled(double* __restrict to, double factor, const double* __restrict from, std::int64_t width) {
  for (std::int64_t w = 0; w < width; ++w) to[w] = to[w] + factor * from[w];
}
void divide(double* to, double divisor, std::int64_t width) {
  for (std::int64_t w = 0; w < width; ++w) to[w] = to[w] / divisor;
}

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
    for (std::int64_t m = 0; m < i; ++m) subtractScaled(b + i * width, a[i * n + m], b + m * width, width);
    divide(b + i * width, a[i * n + i], width);
  }
  for (std::int64_t i = n - 1; i >= 0; --i) {
    for (std::int64_t k = i + 1; k < n; ++k) subtractScaled(b + i * width, a[k * n + i], b + k * width, width);
    divide(b + i * width, a[i * n + i], width);
  }
}

// How the positions of a period fall into cycles, and how many cycles are
// solved together.
struct CycleLayout {
  std::int64_t cycleLength;   // positions of a cycle: 2N / g
  std::int64_t cycles;        // cycles to solve: g / 2, or the one for g = 1
  bool folded;                // g = 1: the cycle holds each sample twice
  std::int64_t unknowns;      // N when folded, otherwise the cycle's length
  bool dense;                 // solved through the dense weights
  std::int64_t largestBlock;  // cycles in a block, at most
};

CycleLayout layoutOf(const ExactAxis& axis, std::int64_t width) {
  CycleLayout layout{};
  const std::int64_t g = std::gcd(axis.spacing, axis.period);
  layout.cycleLength = axis.period / g;
  layout.folded = g == 1;
  layout.cycles = layout.folded ? 1 : g / 2;
  layout.unknowns = layout.folded ? axis.N : layout.cycleLength;
  layout.dense = layout.unknowns < kDenseLimit;
  layout.largestBlock = layout.folded ? 1 : std::max<std::int64_t>(1, kBlockDoubles / width);
  return layout;
}

// The m-th positions of the first cycle of a block: q = r0 + m d' (mod 2N),
// its mirror s(q), which of the two are samples (pattern bit 0 for q, bit 1
// for s), and the unknown that stands for q.
struct CycleTrace {
  explicit CycleTrace(std::int64_t cycleLength)
      : position(static_cast<std::size_t>(cycleLength)),
        mirror(position.size()),
        unknownOf(position.size()),
        pattern(position.size()) {}

  std::vector<std::int64_t> position, mirror, unknownOf;
  std::vector<unsigned char> pattern;
};

// Traces the cycle r0 and returns how many cycles from r0 on form one block:
// consecutive cycles hold consecutive positions (r + m d'), so a block of
// them is one cycle of samples B * width doubles wide, as long as no position
// of the block crosses N or 2N (nor its mirror s(p)), where the pattern could
// change.
std::int64_t traceBlock(const ExactAxis& axis, const CycleLayout& layout, std::int64_t r0, CycleTrace& trace) {
  const std::int64_t N = axis.N, period = axis.period, spacing = axis.spacing;
  std::int64_t block = std::min(layout.largestBlock, layout.cycles - r0);
  std::int64_t q = r0;
  for (std::int64_t m = 0; m < layout.cycleLength;
       ++m, q = q + spacing >= period ? q + spacing - period : q + spacing) {
    const std::int64_t s = foldIntoPeriod(period - 1 - spacing - q, period);
    trace.position[m] = q;
    trace.mirror[m] = s;
    trace.pattern[m] = static_cast<unsigned char>((q < N ? 1 : 0) | (s < N ? 2 : 0));
    // q rises with r and s falls: the block ends before either crosses.
    block = std::min(block, q < N ? N - q : period - q);
    block = std::min(block, s < N ? s + 1 : s - N + 1);
    trace.unknownOf[m] = layout.folded ? (q < N ? q : period - 1 - q) : m;
  }
  return block;
}

// Adds weight * row^T row, the products of one equation's taps, into the
// normal equations: dense (unknowns x unknowns) or banded (7 per row).
void addEquation(const CycleLayout& layout, const std::int64_t* unknownOf, std::int64_t m, double weight,
                 const CycleTap* row, int taps, std::vector<double>& entries) {
  const std::int64_t cycleLength = layout.cycleLength, unknowns = layout.unknowns;
  for (int a = 0; a < taps; ++a) {
    const std::int64_t i = unknownOf[foldIntoPeriod(m + row[a].offset, cycleLength)];
    for (int b = 0; b < taps; ++b) {
      const double product = weight * row[a].coefficient * row[b].coefficient;
      if (layout.dense)
        entries[i * unknowns + unknownOf[foldIntoPeriod(m + row[b].offset, cycleLength)]] += product;
      else
        entries[i * 7 + 3 + (row[b].offset - row[a].offset)] += product;
    }
  }
}

// The normal equations of the cycle, each of its equations weighted by how
// many of its two mirrored copies are given.
std::vector<double> normalEquations(const CycleLayout& layout, const CycleTrace& trace) {
  const std::int64_t unknowns = layout.unknowns;
  std::vector<double> entries(static_cast<std::size_t>(layout.dense ? unknowns * unknowns : 7 * unknowns), 0.0);
  for (std::int64_t m = 0; m < layout.cycleLength; ++m) {
    const unsigned char given = trace.pattern[m];
    const double weight = (given & 1 ? 1.0 : 0.0) + (given & 2 ? 1.0 : 0.0);
    if (weight == 0.0) continue;  // an undetermined position
    addEquation(layout, trace.unknownOf.data(), m, weight, kCycleLowpass, 4, entries);
    addEquation(layout, trace.unknownOf.data(), m, weight, kCycleDetail, 2, entries);
  }
  return entries;
}

// The solution itself as weights of the gathered coefficients:
// u = A^-1 (H^T LOWPASS + G^T DETAIL), row i of weights for (LOWPASS_m,
// DETAIL_m), m = 0 ... L - 1. entries is factored in place.
void denseSolutionWeights(const CycleLayout& layout, const CycleTrace& trace, std::vector<double>& entries,
                          std::vector<double>& weights) {
  const std::int64_t unknowns = layout.unknowns, cycleLength = layout.cycleLength;
  const std::int64_t* unknownOf = trace.unknownOf.data();
  denseFactor(entries.data(), unknowns);
  std::vector<double> inverse(static_cast<std::size_t>(unknowns * unknowns), 0.0);
  for (std::int64_t i = 0; i < unknowns; ++i) inverse[i * unknowns + i] = 1.0;
  denseSolve(entries.data(), unknowns, inverse.data(), unknowns);
  weights.assign(static_cast<std::size_t>(unknowns * 2 * cycleLength), 0.0);
  for (std::int64_t i = 0; i < unknowns; ++i) {
    for (std::int64_t m = 0; m < cycleLength; ++m) {
      if (trace.pattern[m] == 0) continue;
      double* w = weights.data() + (i * cycleLength + m) * 2;
      for (const CycleTap& t : kCycleLowpass)
        w[0] = w[0] + inverse[i * unknowns + unknownOf[foldIntoPeriod(m + t.offset, cycleLength)]] * t.coefficient;
      for (const CycleTap& t : kCycleDetail)
        w[1] = w[1] + inverse[i * unknowns + unknownOf[foldIntoPeriod(m + t.offset, cycleLength)]] * t.coefficient;
    }
  }
}

// The factor of the traced cycle's pattern: from the cache, or made and
// put in place of the oldest entry.
const CycleFactor& factorOf(CycleFactorCache& cache, const ExactAxis& axis, const CycleLayout& layout,
                            const CycleTrace& trace) {
  const CycleFactor* found = nullptr;
  for (const CycleFactor& f : cache.entries)
    if (f.N == axis.N && f.spacing == axis.spacing && f.pattern == trace.pattern) found = &f;
  if (found != nullptr) return *found;
  CycleFactor& made = cache.entries[cache.next];
  cache.next = (cache.next + 1) % CycleFactorCache::kEntries;
  std::vector<double> entries = normalEquations(layout, trace);
  made.pattern = trace.pattern;
  if (layout.dense)
    denseSolutionWeights(layout, trace, entries, made.storage);
  else
    made.band.factor(entries.data(), layout.unknowns, made.storage);
  made.N = axis.N;
  made.spacing = axis.spacing;
  return made;
}

// The two mirrored copies of position m's equations, summed over the block
// into lowpassSum and detailSum (block * width doubles each): LOWPASS(s)
// stands for LOWPASS(q), -DETAIL(s) for DETAIL(q). Along the block q rises,
// s falls.
void sumMirroredCopies(const CycleTrace& trace, std::int64_t m, const double* LOWPASS, const double* DETAIL,
                       std::int64_t block, std::int64_t width, double* lowpassSum, double* detailSum) {
  const bool atQ = trace.pattern[m] & 1, atS = trace.pattern[m] & 2;
  const std::size_t sampleBytes = static_cast<std::size_t>(width) * sizeof(double);
  const double* lowQ = LOWPASS + trace.position[m] * width;
  const double* detQ = DETAIL + trace.position[m] * width;
  const double* lowS = LOWPASS + trace.mirror[m] * width;
  const double* detS = DETAIL + trace.mirror[m] * width;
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
    return;
  }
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

// Dense: every position's summed coefficients kept in gathered (2 per
// position), then one weighted sum per unknown into rhs. Banded: each
// position's sums added into the right-hand side rhs at once, in the order
// of the positions and of the taps, then the band solved.
void solveBlock(KernelPath path, const CycleLayout& layout, const CycleTrace& trace, const CycleFactor& factor,
                const double* LOWPASS, const double* DETAIL, std::int64_t block, std::int64_t width, double* rhs,
                double* gathered, LineScratch& scratch) {
  const std::int64_t cycleLength = layout.cycleLength, blockWidth = block * width;
  if (!layout.dense) std::fill(rhs, rhs + layout.unknowns * blockWidth, 0.0);
  for (std::int64_t m = 0; m < cycleLength; ++m) {
    if (trace.pattern[m] == 0) continue;
    double* lowpassSum = gathered + (layout.dense ? 2 * m : 0) * blockWidth;
    double* detailSum = lowpassSum + blockWidth;
    sumMirroredCopies(trace, m, LOWPASS, DETAIL, block, width, lowpassSum, detailSum);
    if (layout.dense) continue;
    for (const CycleTap& t : kCycleLowpass)
      addScaled(rhs + trace.unknownOf[foldIntoPeriod(m + t.offset, cycleLength)] * blockWidth, t.coefficient,
                lowpassSum, blockWidth);
    for (const CycleTap& t : kCycleDetail)
      addScaled(rhs + trace.unknownOf[foldIntoPeriod(m + t.offset, cycleLength)] * blockWidth, t.coefficient, detailSum,
                blockWidth);
  }
  if (!layout.dense) {
    factor.band.solve(rhs, blockWidth);
    return;
  }
  const double* sources[2 * kDenseLimit];
  double coefficients[2 * kDenseLimit];
  for (std::int64_t i = 0; i < layout.unknowns; ++i) {
    int count = 0;
    for (std::int64_t m = 0; m < 2 * cycleLength; ++m) {
      if (trace.pattern[m / 2] == 0) continue;
      sources[count] = gathered + m * blockWidth;
      coefficients[count++] = factor.storage[i * 2 * cycleLength + m];
    }
    sumInGroups(path, sources, coefficients, count, rhs + i * blockWidth, blockWidth,
                scratch.sums(static_cast<std::size_t>(2 * blockWidth)));
  }
}

// Each solved value to the sample its position stands for: in place for
// q < N, mirrored (-1 - q) beyond, where the block runs backwards.
void scatterBlock(const ExactAxis& axis, const CycleTrace& trace, const double* solved, std::int64_t block,
                  std::int64_t width, double* out) {
  const std::int64_t blockWidth = block * width;
  const std::size_t sampleBytes = static_cast<std::size_t>(width) * sizeof(double);
  for (std::size_t m = 0; m < trace.position.size(); ++m) {
    const double* values = solved + trace.unknownOf[m] * blockWidth;
    const std::int64_t p = trace.position[m];
    if (p < axis.N) {
      std::memcpy(out + p * width, values, static_cast<std::size_t>(blockWidth) * sizeof(double));
    } else if (width == 1) {
      double* to = out + (axis.period - 1 - p);
      for (std::int64_t i = 0; i < block; ++i) to[-i] = values[i];
    } else {
      for (std::int64_t i = 0; i < block; ++i)
        std::memcpy(out + (axis.period - 1 - p - i) * width, values + i * width, sampleBytes);
    }
  }
}

}  // namespace

void CyclicBandFactor::factor(const double* entries, std::int64_t n, std::vector<double>& storage) {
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

void CyclicBandFactor::solve(double* b, std::int64_t width) const {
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

double CyclicBandFactor::matrix(const double* entries, std::int64_t i, std::int64_t k) const {
  const std::int64_t below = i - k;
  if (below <= 3) return entries[i * 7 + 3 - below];
  if (below >= n_ - 3) return entries[i * 7 + 3 + (n_ - below)];
  return 0.0;
}

void solveCycles(KernelPath path, const ExactAxis& axis, const double* LOWPASS, const double* DETAIL, double* out,
                 std::int64_t width, LineScratch& scratch) {
  const CycleLayout layout = layoutOf(axis, width);
  CycleTrace trace(layout.cycleLength);
  for (std::int64_t r0 = 0; r0 < layout.cycles;) {
    const std::int64_t block = traceBlock(axis, layout, r0, trace);
    const CycleFactor& factor = factorOf(scratch.factors(), axis, layout, trace);
    const std::int64_t blockWidth = block * width;
    const std::int64_t gathered = layout.dense ? 2 * layout.cycleLength : 2;
    double* rhs = scratch.solve(static_cast<std::size_t>((layout.unknowns + gathered) * blockWidth));
    solveBlock(path, layout, trace, factor, LOWPASS, DETAIL, block, width, rhs, rhs + layout.unknowns * blockWidth,
               scratch);
    scatterBlock(axis, trace, rhs, block, width, out);
    r0 += block;
  }
}
