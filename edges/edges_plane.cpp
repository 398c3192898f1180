// SPDX-License-Identifier: BSD-3-Clause
#include "edges/edges_plane.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "core/huge_pages.h"
#include "core/parallel.h"
#include "forward2d/decompose2d.h"

namespace {
using Index = std::ptrdiff_t;
}  // namespace

// Runs in parallel over disjoint ranges and in place, so no element depends on another. Inside the
// window below, 2^e is itself a nonzero double and one product rounds once; outside it each value
// goes through timesPow2.
void edgesTimesPow2(double* values, std::size_t count, int e) {
  if (e == 0) return;
  const bool once = e >= -1074 && e <= 1000;  // one multiplication by 2^e
  const double factor = once ? std::ldexp(1.0, e) : 0.0;
  parallelFor(count, grainFor(1), [&](std::size_t begin, std::size_t end) {
    for (std::size_t p = begin; p < end; ++p) values[p] = once ? values[p] * factor : timesPow2(values[p], e);
  });
}

int edgesUnitExponent(const double* X, std::size_t count) {
  // Starting at 0 and taking only finite magnitudes passes over NaN and infinities alike. With a
  // largest magnitude of 6 the result is 3, since 6 / 8 = 0.75 lies in (1/2, 1].
  double top = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double a = std::fabs(X[i]);
    if (std::isfinite(a) && a > top) top = a;
  }
  return unitExponent(top);
}

void clampInfinite(double* U, const std::uint8_t* missing, std::size_t count) {
  bool any = false, anyFinite = false;
  double high = 0.0, low = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double v = U[i];
    if (std::isinf(v)) {
      any = true;
    } else if (!(missing && missing[i]) && !std::isnan(v)) {
      // The first finite value sets both bounds, so the initial zeros don't leak in: for -3, -7,
      // +Inf the bounds are -3 and -7, and +Inf becomes -3.
      if (!anyFinite || v > high) high = v;
      if (!anyFinite || v < low) low = v;
      anyFinite = true;
    }
  }
  if (!any) return;
  for (std::size_t i = 0; i < count; ++i)
    if (std::isinf(U[i])) U[i] = U[i] > 0 ? high : low;
}

// A breadth-first fill: front holds the pixels of the current round and next those of the
// following one. In a single row 2, NaN, NaN, NaN, 6, round one gives 2 and 6 to the outer gaps,
// and round two gives the middle (2 + 6) / 2 = 4.
void fillMissing(double* U, const std::uint8_t* missing, int M, int N) {
  const Index count = static_cast<Index>(M) * N;
  std::vector<std::uint8_t> known(static_cast<std::size_t>(count));
  std::vector<Index> front, next;
  for (Index p = 0; p < count; ++p) {
    known[static_cast<std::size_t>(p)] = !missing[p];
    if (missing[p]) U[p] = 0.0;
  }
  // a pixel of the round to come: unknown, with a known 4-neighbour
  std::vector<std::uint8_t> listed(static_cast<std::size_t>(count), 0);
  // The listed mark is never cleared, so a pixel enters a round at most once even when several
  // neighbours offer it. That also bounds the number of rounds.
  auto consider = [&](Index q, std::vector<Index>& list) {
    if (!known[static_cast<std::size_t>(q)] && !listed[static_cast<std::size_t>(q)]) {
      listed[static_cast<std::size_t>(q)] = 1;
      list.push_back(q);
    }
  };
  auto neighboursOf = [&](Index p, std::vector<Index>& list) {
    // Column-major index: p = c * M + r, so p - 1 and p + 1 stay within a column and p - M and p +
    // M change column. The range checks stop a step from wrapping into the next column.
    const int r = static_cast<int>(p % M), c = static_cast<int>(p / M);
    if (c > 0) consider(p - M, list);
    if (r + 1 < M) consider(p + 1, list);
    if (r > 0) consider(p - 1, list);
    if (c + 1 < N) consider(p + M, list);
  };
  for (Index p = 0; p < count; ++p)
    if (known[static_cast<std::size_t>(p)]) {
      const int r = static_cast<int>(p % M), c = static_cast<int>(p / M);
      // only the known pixels beside a missing one add to the first round
      if ((c > 0 && missing[p - M]) || (r + 1 < M && missing[p + 1]) || (r > 0 && missing[p - 1]) ||
          (c + 1 < N && missing[p + M]))
        neighboursOf(p, front);
    }
  std::vector<double> value;
  while (!front.empty()) {
    // Means are held apart until the whole round is computed; writing them at once would let later
    // pixels of the round see earlier ones and make the result depend on list order.
    value.resize(front.size());
    for (std::size_t i = 0; i < front.size(); ++i) {
      const Index p = front[i];
      const int r = static_cast<int>(p % M), c = static_cast<int>(p / M);
      double total = 0.0, n = 0.0;
      auto add = [&](bool inside, Index q) {
        if (inside && known[static_cast<std::size_t>(q)]) {
          total += U[q];
          n += 1.0;
        }
      };
      add(c > 0, p - M);
      add(r + 1 < M, p + 1);
      add(r > 0, p - 1);
      add(c + 1 < N, p + M);
      // n is at least 1, because a pixel is listed only from a known neighbour.
      value[i] = total / n;
    }
    for (std::size_t i = 0; i < front.size(); ++i) {
      U[front[i]] = value[i];
      known[static_cast<std::size_t>(front[i])] = 1;
    }
    next.clear();
    // Only pixels that have just become known can expose new candidates, so the rest of the plane
    // need not be scanned again.
    for (const Index p : front) neighboursOf(p, next);
    std::swap(front, next);
  }
}

void edgesNoiseGains(int J, double* gains) {
  static std::mutex lock;
  static std::vector<double> held;
  // Held during the computation too, so concurrent callers wait for one result instead of each
  // building the table or reading held while it is replaced.
  const std::lock_guard<std::mutex> hold(lock);
  if (static_cast<int>(held.size()) < J) {
    // The side grows with the number of scales: J = 3 gives n = 64, with the impulse at zero-based
    // row and column 31.
    const int n = 8 << J;
    const std::size_t count = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    std::vector<double> low(count, 0.0), lowNext(count), hor(count), ver(count), gx(count), gy(count);
    low[static_cast<std::size_t>(n / 2 - 1) + static_cast<std::size_t>(n / 2 - 1) * static_cast<std::size_t>(n)] = 1.0;
    std::vector<double> made(static_cast<std::size_t>(J));
    for (int j = 0; j < J; ++j) {
      decompose2d(low.data(), lowNext.data(), hor.data(), ver.data(), j, n, n);
      // The low-pass output becomes the input of the next scale; the old input is then
      // overwritten.
      std::swap(low, lowNext);
      alignDetails(hor.data(), ver.data(), gx.data(), gy.data(), j, n, n, 0);
      double sum = 0.0;
      for (std::size_t p = 0; p < count; ++p) sum += gx[p] * gx[p];
      made[static_cast<std::size_t>(j)] = std::sqrt(sum);
    }
    held = made;
  }
  // held may be longer than J after an earlier, larger request; only its first J entries are
  // copied.
  std::copy(held.begin(), held.begin() + J, gains);
}

void edgesOfPlane(const double* X, int M, int N, const int* scales, int K, EdgeSettings settings, std::uint8_t* E,
                  double* noise, double* thresholds, const EdgePlanes* planes) {
  const std::size_t count = static_cast<std::size_t>(M) * static_cast<std::size_t>(N);
  const std::size_t pages = count * static_cast<std::size_t>(K > 0 ? K : 0);
  // Kept in X's units, because settings.noiseLevel is rescaled below and the caller must get back
  // exactly the value passed in. A negative or NaN level means the detector's own estimate is
  // reported.
  const double given = settings.noiseLevel;
  // The outputs get their no-edge values first, so the early return below leaves them complete.
  std::fill(E, E + count, std::uint8_t{0});
  *noise = given >= 0.0 ? given : 0.0;
  thresholds[0] = thresholds[1] = 0.0;
  // one look at every pixel: whether any is NaN (all of them), or infinite
  std::size_t missingCount = 0;
  bool anyInfinite = false;
  for (std::size_t p = 0; p < count; ++p) {
    missingCount += std::isnan(X[p]);
    anyInfinite |= std::isinf(X[p]);
  }
  const bool anyMissing = missingCount > 0, allMissing = count > 0 && missingCount == count;
  std::vector<std::uint8_t> missing(anyMissing ? count : 0);
  if (anyMissing)
    for (std::size_t p = 0; p < count; ++p) missing[p] = std::isnan(X[p]);
  // This must come before scales[K - 1] is read and before the fill, which needs at least one
  // known pixel.
  if (K < 1 || allMissing || count == 0) {
    if (planes) {
      for (double* page : {planes->modulus, planes->angle, planes->parent}) std::fill(page, page + pages, 0.0);
      for (std::uint8_t* page : {planes->maxima, planes->kept}) std::fill(page, page + pages, std::uint8_t{0});
      std::fill(planes->alpha, planes->alpha + count, NAN);
    }
    return;
  }
  // X in units where its largest finite magnitude is in (1/2, 1]
  const int k = edgesUnitExponent(X, count);
  // X itself where nothing changes it (already in its units, all finite)
  const bool copied = k != 0 || anyMissing || anyInfinite;
  // its elements unset until written here, its pages advised as the hosts
  // advise their outputs
  std::unique_ptr<double[]> U(copied ? new double[count] : nullptr);
  if (copied) adviseHugePages(U.get(), count * sizeof(double));
  // Copies and scales in a single pass when 2^-k is one factor; otherwise the plane is copied
  // first and scaled in place.
  if (copied && -k >= -1074 && -k <= 1000) {
    const double factor = std::ldexp(1.0, -k);  // one multiplication by 2^-k
    parallelFor(count, grainFor(1), [&](std::size_t begin, std::size_t end) {
      for (std::size_t p = begin; p < end; ++p) U[p] = X[p] * factor;
    });
  } else if (copied) {
    std::copy(X, X + count, U.get());
    edgesTimesPow2(U.get(), count, -k);
  }
  // The level follows the plane: with k = 3, 0.4 becomes 0.05. For a tiny X the scaling can
  // overflow, so the result is capped at the largest finite double.
  if (given >= 0.0) settings.noiseLevel = std::min(timesPow2(given, -k), DBL_MAX);
  // Infinities go before the fill, since a mean over an infinite neighbour would spread it into
  // the missing patch.
  if (anyInfinite) clampInfinite(U.get(), anyMissing ? missing.data() : nullptr, count);
  if (anyMissing) fillMissing(U.get(), missing.data(), M, N);
  // Gains are indexed by scale, not by position in scales, so 0, 2, 4 needs five of them. The last
  // entry must therefore be the largest.
  std::vector<double> gains(static_cast<std::size_t>(scales[K - 1]) + 1);
  edgesNoiseGains(scales[K - 1] + 1, gains.data());

  EdgeStructure structure{};
  if (planes) structure = EdgeStructure{planes->modulus, planes->angle, planes->parent, planes->alpha};
  detectEdges2d(copied ? U.get() : X, anyMissing ? missing.data() : nullptr, E, noise, thresholds, scales, K,
                gains.data(), settings, M, N, planes ? &structure : nullptr);
  // The detector has finished reading the scaled copy, so its memory is released before the pass
  // over the K pages.
  U.reset();
  *noise = given >= 0.0 ? given : timesPow2(*noise, k);
  thresholds[0] = timesPow2(thresholds[0], k);
  thresholds[1] = timesPow2(thresholds[1], k);
  if (!planes) return;
  // the maxima: -1 where not kept, -2 kept and continuing none, else the
  // index of the one they continue; the modulus back in X's units, in the
  // same pass where 2^k is one multiplication
  const bool once = k >= -1074 && k <= 1000;
  // Outside the one-multiplication range the factor is 1, which leaves the modulus unchanged here
  // for the separate scaling after the loop.
  const double factor = std::ldexp(1.0, once ? k : 0);
  parallelFor(pages, grainFor(2), [&](std::size_t begin, std::size_t end) {
    double* parent = planes->parent;
    double* modulus = planes->modulus;
    std::uint8_t* maxima = planes->maxima;
    std::uint8_t* kept = planes->kept;
    for (std::size_t p = begin; p < end; ++p) {
      // Read before parent is overwritten, as all three outputs derive from it: -1 gives maxima 1,
      // kept 0, parent 0; -2 gives 1, 1, 0; 17 gives 1, 1, 17; 0 gives zeros.
      const double code = parent[p];
      maxima[p] = code != 0.0;
      kept[p] = (code > 0.0) | (code == -2.0);
      parent[p] = code > 0.0 ? code : 0.0;
      modulus[p] *= factor;
    }
  });
  if (!once) edgesTimesPow2(planes->modulus, pages, k);
}
