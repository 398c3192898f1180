// SPDX-License-Identifier: BSD-3-Clause
#include "solve/operators.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "cascade/cascade.h"
#include "core/filters.h"
#include "core/parallel.h"
#include "exact/reconstruct_exact.h"

namespace {
// The index p of the mirrored extension (edge samples repeated, period 2n)
// as a sample of the line.
std::int64_t mirrored(std::int64_t p, std::int64_t n) {
  // With n = 4 the period is 8: p = -1 becomes q = 7 and reads sample 0, p = 4 reads sample 3 and
  // p = 5 reads sample 2.
  const std::int64_t period = 2 * n;
  std::int64_t q = p % period;
  // The remainder takes the sign of p in C++, so a negative one is lifted into 0 ... period - 1.
  if (q < 0) q += period;
  return q < n ? q : period - 1 - q;
}

std::size_t clampIndex(std::int64_t k, std::int64_t n) {
  // Holds the edge sample instead of mirroring, and needs n >= 1, as clamp requires ordered
  // bounds.
  return static_cast<std::size_t>(std::clamp<std::int64_t>(k, 0, n - 1));
}

// How dy_edges_align2 and dy_maxima_start move a plane along one axis by s
// (a multiple of 1/2): the whole samples, and whether half a sample more.
struct Shift {
  std::int64_t whole;
  bool half;
};
// 1.5 gives {1, true} and 3 gives {3, false}. The floor makes half a further step in the same
// direction, for negative s too: -0.5 gives {-1, true}.
Shift shiftOf(double s) {
  const double whole = std::floor(s);
  return {static_cast<std::int64_t>(whole), s > whole};
}

// Q(k) = P(k - s) along one axis of n samples, the half sample the mean of
// two, edge samples held; `at(k)` reads P's sample k.
template <class Read>
double shifted(Read at, std::int64_t k, Shift s, std::int64_t n) {
  // For s = 1.5 and k = 4 this reads sample 3 and, below, sample 2; their mean stands for position
  // 2.5.
  const double a = at(clampIndex(k - s.whole, n));
  if (!s.half) return a;
  return 0.5 * (a + at(clampIndex(k - s.whole - 1, n)));
}

// The aligned value of plane P (M x N) at pixel (r, c): moved by sr rows
// and then by sc columns (dy_edges_align2).
inline double alignedAt(const double* P, std::int64_t r, std::int64_t c, Shift sr, Shift sc, std::int64_t M,
                        std::int64_t N) {
  // The second index of each pair is computed even without a half sample; it is clamped into the
  // plane and then simply not used.
  const std::size_t ra = clampIndex(r - sr.whole, M), rb = clampIndex(r - sr.whole - 1, M);
  const std::size_t ca = clampIndex(c - sc.whole, N), cb = clampIndex(c - sc.whole - 1, N);
  const std::size_t rows = static_cast<std::size_t>(M);
  const double* a = P + ca * rows;
  const double first = sr.half ? 0.5 * (a[ra] + a[rb]) : a[ra];
  if (!sc.half) return first;
  const double* b = P + cb * rows;
  return 0.5 * (first + (sr.half ? 0.5 * (b[ra] + b[rb]) : b[ra]));
}

// Its transpose: v spread onto the samples that alignedAt reads.
void spreadAligned(double* P, std::int64_t r, std::int64_t c, Shift sr, Shift sc, std::int64_t M, std::int64_t N,
                   double v) {
  // The weights are those of the nested means in alignedAt: 1, 1/2 or 1/4 per sample. The two must
  // change together, or the adjoint no longer matches forward and the conjugate gradients lose
  // their footing.
  const double wr = sr.half ? 0.5 : 1.0, wc = sc.half ? 0.5 : 1.0;
  const std::size_t rows[2] = {clampIndex(r - sr.whole, M), clampIndex(r - sr.whole - 1, M)};
  const std::size_t cols[2] = {clampIndex(c - sc.whole, N), clampIndex(c - sc.whole - 1, N)};
  // Adds rather than assigns, because at a border both indices of a pair can clamp to the same
  // sample. With r = 0 and half a sample, row 0 receives 1/2 twice, which is the full weight
  // alignedAt gives it.
  for (int b = 0; b < (sc.half ? 2 : 1); ++b)
    for (int a = 0; a < (sr.half ? 2 : 1); ++a) P[rows[a] + cols[b] * static_cast<std::size_t>(M)] += wr * (wc * v);
}

double spacing(int j) { return std::ldexp(1.0, j); }

// A range's share of a transpose: each thread started here is given at least
// a million products (each call starts its threads afresh).
std::size_t transposeGrain(std::size_t perIndex) {
  // 16 products per index give ranges of 65536 indices. Both bounds of 1 matter: the inner one
  // avoids a division by zero, the outer one a grain of zero for very long lines.
  return std::max<std::size_t>(1, (std::size_t{1} << 20) / std::max<std::size_t>(1, perIndex));
}
}  // namespace

// Builds the lists as a counting sort in two passes: the first counts the entries of each output,
// the second places them. The sort is stable, which gives the order by input and then by tap.
AxisTranspose::AxisTranspose(const double* taps5, int j, int n) : n_(n), first_(static_cast<std::size_t>(n) + 1, 0) {
  if (n <= 0) return;
  const std::int64_t N = n;
  // The mirrored extension repeats every 2N samples, so the dilation is needed only modulo 2N: N =
  // 5 and j = 4 give 16 % 10 = 6. A negative j gives 0, which puts all taps on the sample itself.
  const std::int64_t d = j < 0 ? 0 : (std::int64_t{1} << j) % (2 * N);
  std::vector<std::int64_t> target;
  target.reserve(static_cast<std::size_t>(n) * kSlots5);
  for (std::int64_t k = 0; k < N; ++k)
    for (int i = 0; i < kSlots5; ++i)
      if (taps5[i] != 0) {
        // The filtering reads sample k + (2 - i) * d with tap i for its output k. In the
        // transpose, that sample m is the one input k contributes to.
        const std::int64_t m = mirrored(k + (2 - i) * d, N);
        target.push_back(m);
        // Counted one place further on, so that the running sum below turns first_[m] into the
        // start of list m and first_[m + 1] into its end.
        ++first_[static_cast<std::size_t>(m) + 1];
      }
  for (std::size_t m = 0; m < static_cast<std::size_t>(n); ++m) first_[m + 1] += first_[m];
  // Output m gets input m - (2 - i) * d from tap i; none is mirrored while
  // 2d <= m < N - 2d (with d below N).
  for (int i = 0; i < kSlots5; ++i)
    if (taps5[i] != 0) {
      taps_.push_back(taps5[i]);
      offsets_.push_back(-(2 - i) * d);
    }
  // With N = 16 and d = 2 the interior is 4 ... 11. When 4d reaches N no such output exists and
  // both bounds stay 0, which sends the whole line through the lists.
  if (4 * d < N) {
    interior_[0] = 2 * d;
    interior_[1] = N - 2 * d;
  }
  input_.resize(target.size());
  tap_.resize(target.size());
  // One write position per output, starting at the head of its list; first_ itself must stay
  // intact for the reads later.
  std::vector<std::size_t> fill(first_.begin(), first_.end() - 1);
  std::size_t t = 0;
  for (std::int64_t k = 0; k < N; ++k)
    for (int i = 0; i < kSlots5; ++i)
      if (taps5[i] != 0) {
        // target is consumed in the order it was filled, so these loops must visit inputs and
        // nonzero taps exactly as the first pass did.
        const std::size_t slot = fill[static_cast<std::size_t>(target[t++])]++;
        input_[slot] = static_cast<int>(k);
        tap_[slot] = taps5[i];
      }
}

double AxisTranspose::gathered(const double* y, std::size_t stride, std::size_t m) const {
  // An output that no input reaches has an empty list and gets 0.
  double s = 0.0;
  for (std::size_t l = first_[m]; l < first_[m + 1]; ++l)
    s += tap_[l] * y[static_cast<std::size_t>(input_[l]) * stride];
  return s;
}

void AxisTranspose::line(const double* y, double* x, std::size_t stride, bool accumulate) const {
  // Without an interior both are 0: the first two loops do nothing and the last one covers the
  // line from sample 0.
  const std::size_t lo = static_cast<std::size_t>(interior_[0]), hi = static_cast<std::size_t>(interior_[1]);
  auto put = [&](std::size_t m, double s) { x[m * stride] = accumulate ? x[m * stride] + s : s; };
  for (std::size_t m = 0; m < lo; ++m) put(m, gathered(y, stride, m));
  // Only adjacent samples take the faster path. In the interior, tap i reads input m - (2 - i) *
  // d, which does not decrease with i, so tap order is also input order and both paths add the
  // same terms in the same sequence.
  if (stride == 1 && hi > lo) {
    // the interior tap by tap, each sum in the same order as gathered's
    double sums[256];
    // Batches of 256 keep the running sums in a small stack buffer, and x is written only once a
    // batch is complete.
    for (std::size_t begin = lo; begin < hi; begin += 256) {
      const std::size_t count = std::min<std::size_t>(256, hi - begin);
      std::fill(sums, sums + count, 0.0);
      for (std::size_t t = 0; t < taps_.size(); ++t) {
        const double tap = taps_[t];
        // begin is at least 2d and the batch ends by N - 2d, so offsets between -2d and 2d stay
        // inside the line.
        const double* in = y + static_cast<std::int64_t>(begin) + offsets_[t];
        for (std::size_t i = 0; i < count; ++i) sums[i] += tap * in[i];
      }
      for (std::size_t i = 0; i < count; ++i) put(begin + i, sums[i]);
    }
  } else {
    for (std::size_t m = lo; m < hi; ++m) put(m, gathered(y, stride, m));
  }
  for (std::size_t m = std::max(lo, hi); m < static_cast<std::size_t>(n_); ++m) put(m, gathered(y, stride, m));
}

void AxisTranspose::alongRows(const double* y, double* x, std::size_t rows, bool accumulate) const {
  // Split over outputs rather than inputs: each range writes only its own columns of x, while any
  // range may read any column of y. Hence x and y must not overlap.
  parallelFor(static_cast<std::size_t>(n_), transposeGrain(rows * taps_.size()),
              [&](std::size_t begin, std::size_t end) {
                for (std::size_t m = begin; m < end; ++m) {
                  double* out = x + m * rows;
                  if (!accumulate) std::fill(out, out + rows, 0.0);
                  // Whole columns are added one list entry at a time, so memory is walked
                  // contiguously, and each element still sums its terms in the order of gathered.
                  for (std::size_t l = first_[m]; l < first_[m + 1]; ++l) {
                    const double tap = tap_[l];
                    const double* in = y + static_cast<std::size_t>(input_[l]) * rows;
                    for (std::size_t r = 0; r < rows; ++r) out[r] = out[r] + tap * in[r];
                  }
                }
              });
}

void AxisTranspose::alongColumns(const double* y, double* x, std::size_t columns, bool accumulate) const {
  const std::size_t n = static_cast<std::size_t>(n_);
  parallelFor(columns, transposeGrain(n * taps_.size()), [&](std::size_t begin, std::size_t end) {
    for (std::size_t c = begin; c < end; ++c) line(y + c * n, x + c * n, 1, accumulate);
  });
}

// ---- the cascade of a signal

Cascade1Operator::Cascade1Operator(int N, int J, const StopCheck& stop) : N_(N), J_(J), stop_(stop) {
  // Element j of each vector must be the filter of scale j, as adjointOf looks them up by scale.
  for (int j = 0; j < J; ++j) {
    h_.emplace_back(filterH5, j, N);
    g_.emplace_back(filterG5, j, N);
  }
}

void Cascade1Operator::forward(const double* x, double* c) const {
  if (J_ == 0) {  // no scale: the LOWPASS is the signal
    std::copy(x, x + N_, c);
    return;
  }
  // The layout puts scale j at sample k in c[N + j + k * J], the place where adjointOf and
  // Maxima1Operator look for it.
  cascade1d(x, c, c + N_, nullptr, J_, N_, ScaleLayout{1, static_cast<std::size_t>(J_)}, stop_);
}

void Cascade1Operator::adjoint(const double* c, double* x) const { adjointOf(c, c + N_, x); }

void Cascade1Operator::adjointOf(const double* lowpass, const double* detail, double* x) const {
  const std::size_t n = static_cast<std::size_t>(N_);
  const std::size_t J = static_cast<std::size_t>(J_);
  // The scratch is shared by all calls on this object, so two threads must not run its adjoint at
  // the same time.
  next_.resize(n);
  row_.resize(n);
  std::copy(lowpass, lowpass + n, x);
  // Undoes the order of the forward cascade, coarsest scale first: x becomes H'x + G'd for the
  // DETAIL d of each scale. With J = 0 the loop is skipped and x is the LOWPASS.
  for (int j = J_ - 1; j >= 0; --j) {
    // This call overwrites next_ and the one for G adds to it, so they cannot be swapped. x can be
    // replaced only after both, since line reads its input while writing its output.
    h_[j].line(x, next_.data(), 1, false);
    // row j of the J x N matrix, whose samples lie J apart
    for (std::size_t k = 0; k < n; ++k) row_[k] = detail[static_cast<std::size_t>(j) + k * J];
    g_[j].line(row_.data(), next_.data(), 1, true);
    std::copy(next_.begin(), next_.end(), x);
  }
}

// ---- the cascade of an image

Cascade2Operator::Cascade2Operator(int M, int N, int J, const StopCheck& stop) : M_(M), N_(N), J_(J), stop_(stop) {
  // Filters along the rows run over the second index and so have length N; those down the columns
  // have length M.
  for (int j = 0; j < J; ++j) {
    hRows_.emplace_back(filterH5, j, N);
    gRows_.emplace_back(filterG5, j, N);
    hColumns_.emplace_back(filterH5, j, M);
    gColumns_.emplace_back(filterG5, j, M);
  }
}

void Cascade2Operator::forward(const double* x, double* c) const {
  const std::size_t P = plane();
  if (J_ == 0) {  // no scale: the LOWPASS is the image
    std::copy(x, x + P, c);
    return;
  }
  // Passes the three groups of c in place: the LOWPASS at 0, HOR_DETAIL from P and VER_DETAIL from
  // P + P * J. adjoint splits its input at the same offsets.
  cascade2d(x, c, c + P, c + P + P * J_, nullptr, J_, M_, N_, P, stop_);
}

void Cascade2Operator::adjoint(const double* c, double* x) const {
  const std::size_t P = plane();
  adjointOf(c, c + P, c + P + P * J_, x);
}

void Cascade2Operator::adjointOf(const double* lowpass, const double* hor, const double* ver, double* x) const {
  // From the coarsest scale down: X = Hr'(Hc' X) + Gc' VER + Gr' HOR, with r
  // the filtering along the rows (the second index) and c down the columns.
  const std::size_t P = plane();
  const std::size_t rows = static_cast<std::size_t>(M_), columns = static_cast<std::size_t>(N_);
  down_.resize(P);
  std::copy(lowpass, lowpass + P, x);
  for (int j = J_ - 1; j >= 0; --j) {
    // down_ takes the first result because x is still being read. The next call overwrites x, and
    // only then may the two detail terms be added to it.
    hColumns_[j].alongColumns(x, down_.data(), columns, false);
    hRows_[j].alongRows(down_.data(), x, rows, false);
    gColumns_[j].alongColumns(ver + P * j, x, columns, true);
    gRows_[j].alongRows(hor + P * j, x, rows, true);
  }
}

// ---- the maxima of a signal

Maxima1Operator::Maxima1Operator(int N, int J, std::vector<std::vector<std::size_t>> index, const StopCheck& stop)
    : N_(N), J_(J), index_(std::move(index)), measured_(0), cascade_(N, J, stop) {
  for (const auto& scale : index_) measured_ += scale.size();
}

void Maxima1Operator::forward(const double* x, double* c) const {
  const std::size_t J = static_cast<std::size_t>(J_);
  // The full cascade is computed even when few samples are kept, as each scale is built from the
  // one before; the samples are then picked from it.
  all_.resize(cascade_.measurements());
  cascade_.forward(x, all_.data());
  std::size_t t = 0;
  // With N = 8 and J = 3, sample k = 2 of scale j = 1 is read from 8 + 1 + 2 * 3 = 15.
  for (std::size_t j = 0; j < J; ++j)
    for (const std::size_t k : index_[j]) c[t++] = all_[static_cast<std::size_t>(N_) + j + k * J];
  std::copy(all_.begin(), all_.begin() + N_, c + measured_);
}

void Maxima1Operator::adjoint(const double* c, double* x) const {
  const std::size_t J = static_cast<std::size_t>(J_);
  // Cleared on each call: samples without a maximum must count as zero, and the buffer still holds
  // the values of the last call.
  detail_.assign(J * static_cast<std::size_t>(N_), 0.0);
  std::size_t t = 0;
  // Values are assigned, not added, which is the transpose of forward as long as a scale lists no
  // sample twice.
  for (std::size_t j = 0; j < J; ++j)
    for (const std::size_t k : index_[j]) detail_[j + k * J] = c[t++];
  cascade_.adjointOf(c + measured_, detail_.data(), x);
}

// ---- the maxima of an image

Maxima2Operator::Maxima2Operator(int M, int N, int J, std::vector<std::vector<std::size_t>> index,
                                 const StopCheck& stop)
    : M_(M), N_(N), J_(J), index_(std::move(index)), measured_(0), cascade_(M, N, J, stop) {
  // Each pixel counts twice, once for GX and once for GY.
  for (const auto& scale : index_) measured_ += 2 * scale.size();
}

void Maxima2Operator::forward(const double* x, double* c) const {
  const std::size_t P = plane();
  all_.resize(cascade_.measurements());
  const std::vector<double>& all = all_;
  cascade_.forward(x, all_.data());
  std::size_t offset = 0;
  for (int j = 0; j < J_; ++j) {
    const double d = spacing(j);
    // Scale 0 has d = 1: small is no move and large is half a sample. Scale 2 has d = 4: small is
    // 1.5 and large is 3.5 samples.
    const Shift small = shiftOf((d - 1) / 2), large = shiftOf(d - 0.5);
    const double* H = all.data() + P + P * j;
    const double* V = all.data() + P + P * (J_ + j);
    const std::vector<std::size_t>& at = index_[j];
    const std::size_t n = at.size();
    parallelFor(n, transposeGrain(16), [&](std::size_t begin, std::size_t end) {
      for (std::size_t t = begin; t < end; ++t) {
        // Indices are linear and column-major: with M = 4, index 9 is row 1 of column 2.
        const std::int64_t r = static_cast<std::int64_t>(at[t] % static_cast<std::size_t>(M_));
        const std::int64_t col = static_cast<std::int64_t>(at[t] / static_cast<std::size_t>(M_));
        // HOR_DETAIL moves by the small shift in r and the large one in col; VER_DETAIL has them
        // exchanged. adjoint must pair them the same way.
        c[offset + t] = alignedAt(H, r, col, small, large, M_, N_);
        c[offset + n + t] = alignedAt(V, r, col, large, small, M_, N_);
      }
    });
    offset += 2 * n;
  }
  std::copy(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(P), c + measured_);
}

void Maxima2Operator::adjoint(const double* c, double* x) const {
  const std::size_t P = plane();
  // Cleared because spreadAligned adds to what it finds.
  hor_.assign(P * J_, 0.0);
  ver_.assign(P * J_, 0.0);
  std::vector<double>& hor = hor_;
  std::vector<double>& ver = ver_;
  std::size_t offset = 0;
  for (int j = 0; j < J_; ++j) {
    const double d = spacing(j);
    const Shift small = shiftOf((d - 1) / 2), large = shiftOf(d - 0.5);
    const std::vector<std::size_t>& at = index_[j];
    const std::size_t n = at.size();
    // Kept on one thread: neighbouring pixels spread onto common samples, so ranges of t would
    // write to the same elements. forward only reads them and can be split.
    for (std::size_t t = 0; t < n; ++t) {
      const std::int64_t r = static_cast<std::int64_t>(at[t] % static_cast<std::size_t>(M_));
      const std::int64_t col = static_cast<std::int64_t>(at[t] / static_cast<std::size_t>(M_));
      spreadAligned(hor.data() + P * j, r, col, small, large, M_, N_, c[offset + t]);
      spreadAligned(ver.data() + P * j, r, col, large, small, M_, N_, c[offset + n + t]);
    }
    offset += 2 * n;
  }
  cascade_.adjointOf(c + measured_, hor.data(), ver.data(), x);
}

// ---- the start

void maximaStart(MaximaStart how, const double* lowpass, int M, int N, int J,
                 const std::vector<std::vector<std::size_t>>& index, const double* measured, double* x,
                 const StopCheck& stop) {
  const std::size_t P = static_cast<std::size_t>(M) * static_cast<std::size_t>(N);
  const std::size_t rows = static_cast<std::size_t>(M);
  if (how == MaximaStart::kShift) {
    // along the rows (the second index), then down the columns
    const Shift s = shiftOf((spacing(J) - 1) / 2);
    // The move is by (2^J - 1) / 2 samples, so J = 3 gives 3.5. Each pass needs its own target,
    // since every output reads samples other than its own.
    std::vector<double> across(P);
    for (std::size_t c = 0; c < static_cast<std::size_t>(N); ++c)
      for (std::size_t r = 0; r < rows; ++r)
        across[r + c * rows] =
            shifted([&](std::size_t cc) { return lowpass[r + cc * rows]; }, static_cast<std::int64_t>(c), s, N);
    // With one row each index clamps to row 0, so a pass down the columns would only average a
    // sample with itself.
    if (M == 1) {
      std::copy(across.begin(), across.end(), x);
      return;
    }
    for (std::size_t c = 0; c < static_cast<std::size_t>(N); ++c)
      for (std::size_t r = 0; r < rows; ++r)
        x[r + c * rows] =
            shifted([&](std::size_t rr) { return across[rr + c * rows]; }, static_cast<std::int64_t>(r), s, M);
    return;
  }
  if (J == 0) {  // no scale: the LOWPASS is the image
    std::copy(lowpass, lowpass + P, x);
    return;
  }
  const bool withMaxima = how == MaximaStart::kMaxima;
  if (M == 1) {
    const std::size_t Js = static_cast<std::size_t>(J);
    // Stays zero for kInverse, which then inverts the cascade from the LOWPASS alone.
    std::vector<double> detail(Js * static_cast<std::size_t>(N), 0.0);
    if (withMaxima) {
      std::size_t t = 0;
      for (std::size_t j = 0; j < Js; ++j)
        for (const std::size_t k : index[j]) detail[j + k * Js] = measured[t++];
    }
    icascade1d(reconstructExact1d, x, lowpass, detail.data(), J, N, stop);
    return;
  }
  std::vector<double> hor(P * J, 0.0), ver(P * J, 0.0);
  if (withMaxima) {
    std::size_t offset = 0;
    for (int j = 0; j < J; ++j) {
      const double d = spacing(j);
      // The half sample is dropped here, unlike in the operator: d = 4 gives 1 and 3. Each value
      // lands on one sample at full size instead of being shared among up to four.
      const std::int64_t small = static_cast<std::int64_t>(std::floor((d - 1) / 2));
      const std::int64_t large = static_cast<std::int64_t>(std::floor(d - 0.5));
      const std::size_t n = index[j].size();
      for (std::size_t t = 0; t < n; ++t) {
        const std::int64_t r = static_cast<std::int64_t>(index[j][t] % rows);
        const std::int64_t c = static_cast<std::int64_t>(index[j][t] / rows);
        // Assigned, so when clamping at a border brings two pixels to the same sample, the later
        // one in the index stays. That is enough for a start, which the iterations then correct.
        hor[P * j + clampIndex(r - small, M) + clampIndex(c - large, N) * rows] = measured[offset + t];
        ver[P * j + clampIndex(r - large, M) + clampIndex(c - small, N) * rows] = measured[offset + n + t];
      }
      offset += 2 * n;
    }
  }
  icascade2d(reconstructExact2d, x, lowpass, hor.data(), ver.data(), J, M, N, stop);
}

CglsInfo rebuildFromMaxima(const LinearOperator& W, std::vector<double>& c, const std::vector<std::size_t>& counts,
                           const std::vector<std::vector<std::size_t>>& index, MaximaStart how, int M, int N,
                           double tolerance, double iterations, bool wantInfo, double* x, const StopCheck& stop) {
  const std::size_t P = static_cast<std::size_t>(M) * static_cast<std::size_t>(N);
  // c must hold at least P values, and counts must add up to the rest, so that the parts below
  // cover it up to the LOWPASS.
  const std::size_t measured = c.size() - P;
  std::vector<const double*> parts;
  std::vector<std::size_t> sizes;
  std::size_t offset = 0;
  // The values of each scale and the LOWPASS are passed as separate parts, because unitPower takes
  // a largest magnitude for each part first.
  for (const std::size_t count : counts) {
    parts.push_back(c.data() + offset);
    sizes.push_back(count);
    offset += count;
  }
  parts.push_back(c.data() + measured);
  sizes.push_back(P);
  const int k = unitPower(parts.data(), sizes.data(), parts.size());
  // W is linear, so scaling c by a power of two scales the solution by the same power. A largest
  // magnitude of 12 gives k = 4 and becomes 0.75, which keeps the squared sums of cgls away from
  // overflow and underflow.
  timesPow2(c.data(), c.size(), -k);
  // Runs after the scaling, so that the start is in the same units as the c that cgls compares it
  // with.
  maximaStart(how, c.data() + measured, M, N, static_cast<int>(index.size()), index, c.data(), x, stop);
  const CglsInfo info = cgls(W, c.data(), x, tolerance, iterations, wantInfo, stop);
  // Only x needs scaling back: the figures in info are ratios and an iteration count.
  timesPow2(x, P, k);
  return info;
}
