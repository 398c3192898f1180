#include "core/atrous_convolve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int kMaxSlots = 7;

// Output samples are formed a block at a time so that the partial sums stay
// in the first-level cache while every tap passes over them.
constexpr int kBlock = 512;

struct Tap {
  double coefficient;
  std::int64_t offset;  // position of the sample relative to the output
};

// Position p of the endlessly mirrored signal, folded into 0 ... 2N - 1.
inline std::int64_t foldIntoPeriod(std::int64_t p, std::int64_t period) {
  std::int64_t q = p % period;
  return q < 0 ? q + period : q;
}

inline double mirroredSample(const double* x, std::int64_t N, std::int64_t p) {
  const std::int64_t q = foldIntoPeriod(p, 2 * N);
  return q < N ? x[q] : x[2 * N - 1 - q];
}

inline bool nonFinite(double v) { return !std::isfinite(v); }

// Counts of non-finite samples of the mirrored signal over any range of
// positions, however far out, from prefix counts over one period.
class NonFiniteCounter {
 public:
  NonFiniteCounter(const double* x, int N) : period_(2 * static_cast<std::int64_t>(N)), prefix_(period_ + 1) {
    prefix_[0] = 0;
    for (std::int64_t q = 0; q < period_; ++q)
      prefix_[q + 1] = prefix_[q] + (nonFinite(mirroredSample(x, N, q)) ? 1 : 0);
  }

  // Number of non-finite samples at positions first ... last (first <= last).
  std::int64_t inRange(std::int64_t first, std::int64_t last) const {
    return below(last + 1) - below(first);
  }

 private:
  // Count over the positions below p, relative to position 0.
  std::int64_t below(std::int64_t p) const {
    std::int64_t periods = p / period_;
    std::int64_t rest = p % period_;
    if (rest < 0) {
      rest += period_;
      --periods;
    }
    return periods * prefix_[period_] + prefix_[rest];
  }

  std::int64_t period_;
  std::vector<std::int64_t> prefix_;
};

}  // namespace

int tapSpacing(int j) { return j < 0 ? 0 : (1 << j); }

void atrousConvolve(const double* x, const double* F, double* y, int j, int N, int n) {
  if (N <= 0) return;

  const std::int64_t length = N;
  const std::int64_t spacing = tapSpacing(j);
  const int centre = (n - 1) / 2;
  const std::int64_t reach = spacing * centre;  // the frame spans k - reach ... k + reach

  // Only slots with a nonzero coefficient contribute: for a finite sample a
  // zero slot adds a signed zero to a sum that starts at +0.0 and can never
  // become -0.0, which leaves it unchanged. With spacing 0 every slot falls on
  // the same place and only the last one counts.
  Tap taps[kMaxSlots];
  int tapCount = 0;
  if (spacing == 0) {
    if (F[n - 1] != 0.0) taps[tapCount++] = {F[n - 1], 0};
  } else {
    for (int i = 0; i < n; ++i)
      if (F[i] != 0.0) taps[tapCount++] = {F[i], (centre - i) * spacing};
  }

  // The mirrored samples that the taps read, laid out contiguously. Within
  // the usual limit (reach <= N) that is positions -reach ... N - 1 + reach;
  // beyond it every tap offset is folded into one period, and positions
  // 0 ... 3N - 1 cover every run of N samples that starts inside the period.
  std::int64_t firstPosition;
  std::int64_t extendedLength;
  if (reach <= length) {
    firstPosition = -reach;
    extendedLength = length + 2 * reach;
  } else {
    firstPosition = 0;
    extendedLength = 3 * length;
  }
  std::vector<double> extended(static_cast<std::size_t>(extendedLength));
  {
    // Middle part copied straight, the outer parts through the mirror.
    const std::int64_t copyFrom = -firstPosition;  // index of x[0]
    for (std::int64_t i = 0; i < copyFrom; ++i) extended[i] = mirroredSample(x, length, firstPosition + i);
    std::memcpy(extended.data() + copyFrom, x, static_cast<std::size_t>(length) * sizeof(double));
    for (std::int64_t i = copyFrom + length; i < extendedLength; ++i)
      extended[i] = mirroredSample(x, length, firstPosition + i);
  }
  const double* tapSource[kMaxSlots];
  for (int t = 0; t < tapCount; ++t) {
    std::int64_t start = reach <= length ? taps[t].offset - firstPosition : foldIntoPeriod(taps[t].offset, 2 * length);
    tapSource[t] = extended.data() + start;
  }

  // Each output is summed in slot order; separate multiply and add, so the
  // rounding is that of one product and one sum per term.
  for (int k0 = 0; k0 < N; k0 += kBlock) {
    const int blockLength = std::min(kBlock, N - k0);
    double* out = y + k0;
    for (int k = 0; k < blockLength; ++k) out[k] = 0.0;
    for (int t = 0; t < tapCount; ++t) {
      const double coefficient = taps[t].coefficient;
      const double* in = tapSource[t] + k0;
      for (int k = 0; k < blockLength; ++k) out[k] = coefficient * in[k] + out[k];
    }
  }

  // An infinite or NaN sample on a zero slot or between the taps makes NaN.
  if (std::none_of(x, x + N, nonFinite)) return;
  const NonFiniteCounter counter(x, N);
  for (std::int64_t k = 0; k < length; ++k) {
    const std::int64_t inWindow = counter.inRange(k - reach, k + reach);
    if (inWindow == 0) continue;
    std::int64_t onTaps = 0;
    for (int t = 0; t < tapCount; ++t)
      if (nonFinite(mirroredSample(x, length, k + taps[t].offset))) ++onTaps;
    if (inWindow > onTaps) y[k] = std::numeric_limits<double>::quiet_NaN();
  }
}
