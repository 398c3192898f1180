// SPDX-License-Identifier: BSD-3-Clause
#include "denoise/gsm.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "core/kernel_path.h"
#include "core/parallel.h"
#include "core/simd_kernels.h"
#include "forward1d/decompose1d.h"

extern "C" void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
                       double* work, const int* lwork, int* info, std::size_t jobzLength, std::size_t uploLength);

namespace {

constexpr int kMaxLength = 20;  // 3 x 3 of two planes and two parents

// The model's settings, chosen on the tuning images of bench/denoise: ln z
// in [-20.5, 1.5] at 12 values; directions of y where the noise's variance
// is below 1e-6 of its largest are passed through.
constexpr int kZ = 12;
constexpr double kLogZLow = -20.5;
constexpr double kLogZHigh = 1.5;
constexpr double kRank = 1e-6;
// Values of z with z times the largest lambda below this are taken as one.
constexpr double kMerge = 1e-3;
// The signal's covariance sums the rows of a column in this many lanes (rows
// r, r + 4, ... in lane r mod 4) on every path, so that it has the same
// bits on each.
constexpr int kCovarianceLanes = 4;

int clampIndex(long long i, int n) { return i < 0 ? 0 : (i >= n ? n - 1 : static_cast<int>(i)); }

// Eigenvalues (ascending) and eigenvectors (columns of `vectors`, n x n
// column-major) of the symmetric n x n matrix a.
bool symmetricEigen(const double* a, int n, double* values, double* vectors) {
  std::copy(a, a + n * n, vectors);
  int info = 0, lwork = -1;
  double query = 0;
  dsyev_("V", "U", &n, vectors, &n, values, &query, &lwork, &info, 1, 1);
  lwork = std::max(static_cast<int>(query), 3 * n);
  std::vector<double> work(static_cast<std::size_t>(lwork));
  dsyev_("V", "U", &n, vectors, &n, values, work.data(), &lwork, &info, 1, 1);
  return info == 0;
}

// sum over t of a[t] b[t + k], both L long
double crossCorrelation(const double* a, const double* b, int L, int k) {
  double sum = 0;
  for (int t = std::max(0, -k); t < std::min(L, L - k); ++t) sum += a[t] * b[t + k];
  return sum;
}

// One element of the neighbourhood vector: a plane (0 H, 1 V, 2 parent H,
// 3 parent V) read at (r + rowOffset, c + columnOffset); its response
// factors along the rows and along the columns.
struct Element {
  int plane;
  int rowOffset, columnOffset;
  const double* rowFactor;
  const double* columnFactor;
};

// Inlined into the functions of each instruction set (so compiled for it).
#if defined(__GNUC__)
#define DY_GSM_INLINE inline __attribute__((always_inline))
#else
#define DY_GSM_INLINE inline
#endif

// What the estimate of a column needs, for estimateColumns below.
struct EstimateContext {
  const double* const* planes;
  const Element* elements;
  int D, R, Z, M, N;
  std::size_t m;
  double inverse, sigma;
  const double *Pc, *keep, *gain, *logDet, *rowH, *rowV, *passH, *passV;
  bool passing;
  double *outH, *outV;
};

// Lanes doubles operated on element by element (each lane rounded as a
// scalar would be, so that every coefficient gets the same bits whatever
// the width): a GCC/Clang vector, which lowers to the machine's vectors, or
// an array elsewhere.
#if defined(__GNUC__)
// Every function of these vectors is inlined and local to this file, so the
// calling convention that GCC warns may change with the instruction set
// never crosses a boundary.
#pragma GCC diagnostic ignored "-Wpsabi"
template <int Lanes>
struct PackOf {
  typedef double Type __attribute__((vector_size(Lanes * sizeof(double))));
};
template <int Lanes>
using PackN = typename PackOf<Lanes>::Type;
template <int Lanes>
DY_GSM_INLINE PackN<Lanes> broadcastN(double x) {
  if constexpr (Lanes == 2) {
    return PackN<2>{x, x};
  } else {
    static_assert(Lanes == 4, "2 or 4 lanes");
    return PackN<4>{x, x, x, x};
  }
}
#else
template <int Lanes>
struct PackN {
  double x[Lanes];
  double& operator[](int t) { return x[t]; }
  double operator[](int t) const { return x[t]; }
};
template <int Lanes>
inline PackN<Lanes> broadcastN(double x) {
  PackN<Lanes> p;
  for (int t = 0; t < Lanes; ++t) p[t] = x;
  return p;
}
template <int Lanes>
inline PackN<Lanes> operator+(PackN<Lanes> a, const PackN<Lanes>& b) {
  for (int t = 0; t < Lanes; ++t) a[t] += b[t];
  return a;
}
template <int Lanes>
inline PackN<Lanes> operator*(PackN<Lanes> a, const PackN<Lanes>& b) {
  for (int t = 0; t < Lanes; ++t) a[t] *= b[t];
  return a;
}
template <int Lanes>
inline PackN<Lanes>& operator+=(PackN<Lanes>& a, const PackN<Lanes>& b) {
  return a = a + b;
}
#endif

// The estimates of columns begin ... end - 1, Lanes rows of a column at a
// time, lane by lane: each coefficient gets the same operations wherever
// its block falls and whatever Lanes (rows past the plane's end are
// computed from repeated rows and not stored).
// y of the Lanes rows r0 ... of column c in units of the noise, element by
// element; rows past the plane's end repeat its last.
template <int Lanes>
DY_GSM_INLINE void gatherBlock(const EstimateContext& x, int r0, int c, PackN<Lanes>* y) {
  const int M = x.M;
  for (int e = 0; e < x.D; ++e) {
    const Element& el = x.elements[e];
    const double* column = x.planes[el.plane] + clampIndex(static_cast<long long>(c) + el.columnOffset, x.N) * x.m;
    const long long first = static_cast<long long>(r0) + el.rowOffset;
    if (first >= 0 && first + Lanes <= M) {
      PackN<Lanes> p;
      std::memcpy(&p, column + first, sizeof p);
      y[e] = p * broadcastN<Lanes>(x.inverse);
    } else {
      for (int t = 0; t < Lanes; ++t) y[e][t] = column[clampIndex(first + t, M)] * x.inverse;
    }
  }
}

template <int Lanes>
DY_GSM_INLINE void estimateColumns(const EstimateContext& x, std::size_t begin, std::size_t end) {
  using Pack = PackN<Lanes>;
  const int D = x.D, R = x.R, Z = x.Z, M = x.M;
  const std::size_t m = x.m;
  const double sigma = x.sigma;
  const double *rowH = x.rowH, *rowV = x.rowV, *passH = x.passH, *passV = x.passV, *logDet = x.logDet;
  const bool passing = x.passing;
  double *outH = x.outH, *outV = x.outV;
  // The factors, each in every lane.
  // (On the stack: there the compiler aligns them as their vectors need.)
  Pack PcB[kMaxLength * kMaxLength], keepB[kZ * kMaxLength], gainB[kZ * kMaxLength];
  for (int i = 0; i < D * R; ++i) PcB[i] = broadcastN<Lanes>(x.Pc[i]);
  for (int i = 0; i < Z * R; ++i) {
    keepB[i] = broadcastN<Lanes>(x.keep[i]);
    gainB[i] = broadcastN<Lanes>(x.gain[i]);
  }
  Pack y[kMaxLength], v[kMaxLength], q[kMaxLength], hv[kMaxLength], vv[kMaxLength];
  Pack quad[kZ], xh[kZ], xv[kZ];
  for (std::size_t cc = begin; cc < end; ++cc) {
    const int c = static_cast<int>(cc);
    for (int r0 = 0; r0 < M; r0 += Lanes) {
      gatherBlock<Lanes>(x, r0, c, y);
      // Four rows of P at a time (independent sums), each summed over a
      // in order.
      int n = 0;
      for (; n + 4 <= R; n += 4) {
        Pack s0 = broadcastN<Lanes>(0.0), s1 = s0, s2 = s0, s3 = s0;
        for (int a = 0; a < D; ++a) {
          const Pack* column = PcB + a * R + n;
          s0 += column[0] * y[a];
          s1 += column[1] * y[a];
          s2 += column[2] * y[a];
          s3 += column[3] * y[a];
        }
        v[n] = s0;
        v[n + 1] = s1;
        v[n + 2] = s2;
        v[n + 3] = s3;
      }
      for (; n < R; ++n) {
        Pack s0 = broadcastN<Lanes>(0.0);
        for (int a = 0; a < D; ++a) s0 += PcB[a * R + n] * y[a];
        v[n] = s0;
      }
      for (int n = 0; n < R; ++n) {
        q[n] = v[n] * v[n];
        hv[n] = broadcastN<Lanes>(rowH[n]) * v[n];
        vv[n] = broadcastN<Lanes>(rowV[n]) * v[n];
      }
      // Two values of z at a time (independent sums), each summed over n
      // in order.
      int k = 0;
      for (; k + 2 <= Z; k += 2) {
        Pack aq0 = broadcastN<Lanes>(0.0), ah0 = aq0, av0 = aq0, aq1 = aq0, ah1 = aq0, av1 = aq0;
        for (int n = 0; n < R; ++n) {
          const Pack* kk = keepB + n * Z + k;
          const Pack* gg = gainB + n * Z + k;
          aq0 += q[n] * kk[0];
          ah0 += hv[n] * gg[0];
          av0 += vv[n] * gg[0];
          aq1 += q[n] * kk[1];
          ah1 += hv[n] * gg[1];
          av1 += vv[n] * gg[1];
        }
        quad[k] = broadcastN<Lanes>(logDet[k]) + broadcastN<Lanes>(-0.5) * aq0;
        quad[k + 1] = broadcastN<Lanes>(logDet[k + 1]) + broadcastN<Lanes>(-0.5) * aq1;
        xh[k] = ah0;
        xh[k + 1] = ah1;
        xv[k] = av0;
        xv[k + 1] = av1;
      }
      for (; k < Z; ++k) {
        Pack aq = broadcastN<Lanes>(0.0), ah = aq, av = aq;
        for (int n = 0; n < R; ++n) {
          aq += q[n] * keepB[n * Z + k];
          ah += hv[n] * gainB[n * Z + k];
          av += vv[n] * gainB[n * Z + k];
        }
        quad[k] = broadcastN<Lanes>(logDet[k]) + broadcastN<Lanes>(-0.5) * aq;
        xh[k] = ah;
        xv[k] = av;
      }
      Pack baseH = broadcastN<Lanes>(0.0), baseV = baseH;
      if (passing)
        for (int a = 0; a < D; ++a) {
          baseH += broadcastN<Lanes>(passH[a]) * y[a];
          baseV += broadcastN<Lanes>(passV[a]) * y[a];
        }
      const int valid = std::min(Lanes, M - r0);
      for (int t = 0; t < valid; ++t) {
        double best = -HUGE_VAL;
        for (int k = 0; k < Z; ++k) best = std::max(best, quad[k][t]);
        double weights = 0, sumH = 0, sumV = 0;
        // Values of z whose weight is below 2^-52 of the largest add nothing.
        for (int k = 0; k < Z; ++k) {
          const double d = quad[k][t] - best;
          if (d < -36.0) continue;
          const double p = std::exp(d);
          weights += p;
          sumH += p * xh[k][t];
          sumV += p * xv[k][t];
        }
        const std::size_t at = static_cast<std::size_t>(r0 + t) + cc * m;
        outH[at] = (sumH / weights + baseH[t]) * sigma;
        outV[at] = (sumV / weights + baseV[t]) * sigma;
      }
    }
  }
}

// The signal's covariance over columns begin ... end - 1: per column, the
// pairs a <= b of y's elements (b slowest) summed lane by lane, then the
// lanes in order, into sums (pairs per column).
template <int Lanes>
DY_GSM_INLINE void covarianceColumns(const EstimateContext& x, std::size_t begin, std::size_t end, double* sums) {
  using Pack = PackN<Lanes>;
  constexpr int G = kCovarianceLanes / Lanes;  // packs per block of rows
  static_assert(G * Lanes == kCovarianceLanes, "lanes divide the covariance's lanes");
  const int D = x.D, M = x.M;
  const int pairs = D * (D + 1) / 2;
  Pack y[G][kMaxLength];
  Pack lanes[G][kMaxLength * (kMaxLength + 1) / 2];
  for (std::size_t c = begin; c < end; ++c) {
    for (int g = 0; g < G; ++g)
      for (int p = 0; p < pairs; ++p) lanes[g][p] = broadcastN<Lanes>(0.0);
    for (int r0 = 0; r0 < M; r0 += kCovarianceLanes) {
      for (int g = 0; g < G; ++g) {
        const int first = r0 + g * Lanes;
        gatherBlock<Lanes>(x, first, static_cast<int>(c), y[g]);
        const int valid = std::max(0, std::min(Lanes, M - first));
        if (valid < Lanes)
          for (int e = 0; e < D; ++e)
            for (int t = valid; t < Lanes; ++t) y[g][e][t] = 0;
        Pack* sum = lanes[g];
        for (int b = 0; b < D; ++b)
          for (int a = 0; a <= b; ++a) *sum++ += y[g][a] * y[g][b];
      }
    }
    double* out = sums + c * static_cast<std::size_t>(pairs);
    for (int p = 0; p < pairs; ++p) {
      double s = 0;
      for (int g = 0; g < G; ++g)
        for (int t = 0; t < Lanes; ++t) s += lanes[g][p][t];
      out[p] = s;
    }
  }
}

#if defined(DY_HAVE_AVX2_PATH)
// The same on 256-bit vectors (AVX2 alone, no FMA), where the processor has
// them: the same bits, about twice the pace.
__attribute__((target("avx2"))) void covarianceColumnsAvx2(const EstimateContext& x, std::size_t begin,
                                                           std::size_t end, double* sums) {
  covarianceColumns<4>(x, begin, end, sums);
}
__attribute__((target("avx2"))) void estimateColumnsAvx2(const EstimateContext& x, std::size_t begin,
                                                         std::size_t end) {
  estimateColumns<4>(x, begin, end);
}
#endif

}  // namespace

void impulseResponses(int J, int L, double* smooth, double* detail) {
  const std::size_t length = static_cast<std::size_t>(L);
  std::fill(smooth, smooth + length, 0.0);
  smooth[(L - 1) / 2] = 1;
  for (int j = 0; j <= J; ++j)
    decompose1d(smooth + j * length, smooth + (j + 1) * length, detail + j * length, j, L);
}

void gsmScale(const double* H, const double* V, const double* parentH, const double* parentV, double* outH,
              double* outV, int M, int N, int j, double sigma, const StopCheck& stop) {
  const std::size_t m = static_cast<std::size_t>(M);
  const std::size_t plane = m * static_cast<std::size_t>(N);
  // Noise this far below the coefficients (in units, at most about 1) leaves
  // them as they are, to the last place.
  if (!(sigma >= 1e-150)) {
    std::copy(H, H + plane, outH);
    std::copy(V, V + plane, outV);
    return;
  }
  const double inverse = 1.0 / sigma;
  const bool paired = parentH != nullptr && parentV != nullptr;
  const int D = paired ? 20 : 18;
  const int spacing = 1 << j;
  const int along = 1 << j;
  const int across = 1 << std::max(j - 1, 0);
  // The 1D responses, long enough for the scales and offsets at hand (but
  // no longer than some times the image: beyond it the planes fold too).
  const int top = paired ? j + 1 : j;
  long long wanted = 12LL * (1LL << top) + 8LL * spacing + 65;
  wanted = std::min<long long>(wanted, 16LL * std::max(M, N) + 65);
  const int L = static_cast<int>(wanted | 1);
  const std::size_t length = static_cast<std::size_t>(L);
  std::vector<double> smooth(length * static_cast<std::size_t>(top + 2)),
      detail(length * static_cast<std::size_t>(top + 1));
  impulseResponses(top, L, smooth.data(), detail.data());
  const double* sj = smooth.data() + j * length;
  const double* dj = detail.data() + j * length;
  const double* sp = smooth.data() + top * length;
  const double* dp = detail.data() + top * length;
  std::vector<Element> elements;
  for (int which = 0; which < 2; ++which)
    for (int dc = -1; dc <= 1; ++dc)
      for (int dr = -1; dr <= 1; ++dr)
        elements.push_back({which, dr * spacing, dc * spacing, which == 0 ? sj : dj, which == 0 ? dj : sj});
  if (paired) {
    elements.push_back({2, -across, -along, sp, dp});
    elements.push_back({3, -along, -across, dp, sp});
  }
  const int centreH = 4, centreV = 13;
  // The noise covariance in units of the noise, exact.
  double Cw[kMaxLength * kMaxLength];
  for (int a = 0; a < D; ++a)
    for (int b = 0; b < D; ++b) {
      const Element& e = elements[a];
      const Element& f = elements[b];
      Cw[a + b * D] = crossCorrelation(e.rowFactor, f.rowFactor, L, f.rowOffset - e.rowOffset) *
                      crossCorrelation(e.columnFactor, f.columnFactor, L, f.columnOffset - e.columnOffset);
    }
  const double* planes[4] = {H, V, parentH, parentV};
  EstimateContext context{};
  context.planes = planes;
  context.elements = elements.data();
  context.D = D;
  context.M = M;
  context.N = N;
  context.m = m;
  context.inverse = inverse;
#if defined(DY_HAVE_AVX2_PATH)
  const bool wide = activeKernelPath() != KernelPath::kBaseline;
#endif
  // The signal's covariance: y y' summed down each column (the rows in
  // kCovarianceLanes lanes, the lanes added in order at the column's end),
  // then over the columns in order.
  const int pairs = D * (D + 1) / 2;
  std::vector<double> columnSums(static_cast<std::size_t>(N) * pairs, 0.0);
  parallelFor(static_cast<std::size_t>(N), grainFor(m * 50), [&](std::size_t begin, std::size_t end) {
#if defined(DY_HAVE_AVX2_PATH)
    if (wide) return covarianceColumnsAvx2(context, begin, end, columnSums.data());
#endif
    covarianceColumns<2>(context, begin, end, columnSums.data());
  });
  stopIfRequested(stop);
  double Cy[kMaxLength * kMaxLength];
  {
    std::vector<double> total(pairs, 0.0);
    for (int c = 0; c < N; ++c)
      for (int p = 0; p < pairs; ++p) total[p] += columnSums[static_cast<std::size_t>(c) * pairs + p];
    const double count = static_cast<double>(M) * static_cast<double>(N);
    int p = 0;
    for (int b = 0; b < D; ++b)
      for (int a = 0; a <= b; ++a) {
        Cy[a + b * D] = Cy[b + a * D] = total[p] / count;
        ++p;
      }
  }
  columnSums.clear();
  columnSums.shrink_to_fit();
  // C_w = E diag(mu) E'. The frame is redundant: white noise leaves some
  // directions of y (nearly) empty, and the signal obeys the same
  // constraints there, so the estimate works in the R directions where mu is
  // above `rank` times the largest, and passes y's part in the others
  // through.
  double mu[kMaxLength], E[kMaxLength * kMaxLength];
  double lambda[kMaxLength], Q[kMaxLength * kMaxLength];
  const auto passThrough = [&] {
    std::copy(H, H + plane, outH);
    std::copy(V, V + plane, outV);
  };
  if (!symmetricEigen(Cw, D, mu, E)) return passThrough();
  const double largest = std::max(mu[D - 1], 0.0);
  int first = 0;
  while (first < D - 1 && !(mu[first] > kRank * largest)) ++first;
  const int R = D - first;
  // Whitening: B = diag(1 / sqrt(mu)) E_R' (R x D); W = B C_y B' - I.
  double B[kMaxLength * kMaxLength];  // B[n + a * R]
  for (int n = 0; n < R; ++n)
    for (int a = 0; a < D; ++a) B[n + a * R] = E[a + (first + n) * D] / std::sqrt(mu[first + n]);
  double W[kMaxLength * kMaxLength], T[kMaxLength * kMaxLength];
  for (int n = 0; n < R; ++n)
    for (int b = 0; b < D; ++b) {
      double s = 0;
      for (int a = 0; a < D; ++a) s += B[n + a * R] * Cy[a + b * D];
      T[n + b * R] = s;
    }
  for (int n = 0; n < R; ++n)
    for (int k = 0; k < R; ++k) {
      double s = 0;
      for (int b = 0; b < D; ++b) s += T[n + b * R] * B[k + b * R];
      W[n + k * R] = s - (n == k ? 1.0 : 0.0);
    }
  for (int n = 0; n < R; ++n)
    for (int k = 0; k < n; ++k) W[n + k * R] = W[k + n * R] = (W[n + k * R] + W[k + n * R]) / 2;
  if (!symmetricEigen(W, R, lambda, Q)) return passThrough();
  for (int n = 0; n < R; ++n) lambda[n] = std::max(lambda[n], 0.0);
  // v = Q' B y; the centres' estimates are rows of E_R diag(sqrt(mu)) Q;
  // the part of y outside the R directions, E_0 E_0' y, passes through.
  double P[kMaxLength * kMaxLength];  // P[n + a * R] = (Q' B)(n, a)
  for (int n = 0; n < R; ++n)
    for (int a = 0; a < D; ++a) {
      double s = 0;
      for (int k = 0; k < R; ++k) s += Q[k + n * R] * B[k + a * R];
      P[n + a * R] = s;
    }
  double rowH[kMaxLength], rowV[kMaxLength], passH[kMaxLength], passV[kMaxLength];
  for (int n = 0; n < R; ++n) {
    double h = 0, v = 0;
    for (int k = 0; k < R; ++k) {
      const double root = std::sqrt(mu[first + k]);
      h += E[centreH + (first + k) * D] * root * Q[k + n * R];
      v += E[centreV + (first + k) * D] * root * Q[k + n * R];
    }
    rowH[n] = h;
    rowV[n] = v;
  }
  const bool passing = first > 0;
  for (int a = 0; a < D; ++a) {
    double h = 0, v = 0;
    for (int k = 0; k < first; ++k) {
      h += E[centreH + k * D] * E[a + k * D];
      v += E[centreV + k * D] * E[a + k * D];
    }
    passH[a] = h;
    passV[a] = v;
  }
  // The grid of z: kZ values of ln z evenly spaced, each of prior weight 1.
  // Where z times the largest lambda is below kMerge, the posterior and the
  // Wiener gains are those of z = 0 to that fraction: such values are one
  // value (the largest of them) of their summed weight, which gives the same
  // integral at fewer values (at the finest scales, where lambda is small,
  // about half of them). Per value, 1 / (z lambda + 1), z lambda / (z lambda
  // + 1) and the log of the determinant's factor and of the weight.
  const double largestLambda = R > 0 ? lambda[R - 1] : 0.0;
  int merged = 0;  // values of the grid below the threshold
  while (merged < kZ) {
    const double logZ = kLogZLow + (kLogZHigh - kLogZLow) * merged / (kZ - 1);
    if (!(std::exp(logZ) * largestLambda < kMerge)) break;
    ++merged;
  }
  const int Z = merged > 0 ? kZ - merged + 1 : kZ;
  const int firstGrid = merged > 0 ? merged - 1 : 0;  // the grid index of value 0
  // Stored z fastest.
  std::vector<double> keep(static_cast<std::size_t>(Z) * R), gain(static_cast<std::size_t>(Z) * R), logDet(Z);
  for (int k = 0; k < Z; ++k) {
    const int g = firstGrid + k;
    const double logZ = kLogZLow + (kLogZHigh - kLogZLow) * g / (kZ - 1);
    const double z = std::exp(logZ);
    double sum = 0;
    for (int n = 0; n < R; ++n) {
      const double zl = z * lambda[n];
      keep[n * Z + k] = 1.0 / (zl + 1.0);
      gain[n * Z + k] = zl / (zl + 1.0);
      sum += std::log1p(zl);
    }
    logDet[k] = -0.5 * sum + (k == 0 && merged > 1 ? std::log(static_cast<double>(merged)) : 0.0);
  }
  // P by columns: Pc[a * R + n] = P(n, a).
  double Pc[kMaxLength * kMaxLength];
  for (int n = 0; n < R; ++n)
    for (int a = 0; a < D; ++a) Pc[a * R + n] = P[n + a * R];
  context.R = R;
  context.Z = Z;
  context.sigma = sigma;
  context.Pc = Pc;
  context.keep = keep.data();
  context.gain = gain.data();
  context.logDet = logDet.data();
  context.rowH = rowH;
  context.rowV = rowV;
  context.passH = passH;
  context.passV = passV;
  context.passing = passing;
  context.outH = outH;
  context.outV = outV;
  parallelFor(static_cast<std::size_t>(N), grainFor(m * 200), [&](std::size_t begin, std::size_t end) {
#if defined(DY_HAVE_AVX2_PATH)
    if (wide) return estimateColumnsAvx2(context, begin, end);
#endif
    estimateColumns<2>(context, begin, end);
  });
  stopIfRequested(stop);
}
