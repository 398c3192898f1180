// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Decoding of fuzzer inputs shared by the harnesses, and the checks that end
// a run with a report when a result is wrong.
//
// An input is read from the front, little-endian. Once it is used up every
// further read gives zero, so every input, however short, decodes to a case,
// and a seed file can be written by hand from the layout that each harness
// states at its top.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace fuzz {

// Multiply-adds that a literal reference may spend on one input. The literal
// sum costs 2^j * (n - 1) + 1 terms per sample, so the budget bounds the
// length times 2^j that a harness hands to it.
constexpr long long kReferenceBudget = 1LL << 16;

class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

  std::uint16_t u16() {
    std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
  }

  std::uint64_t u64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(byte()) << (8 * i);
    return v;
  }

  bool exhausted() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

inline double fromBits(std::uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

inline std::uint64_t bitsOf(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// One byte: a scale from -40 to 30.
inline int readScale(InputReader& in) { return -40 + in.byte() % 71; }

// Values that break careless arithmetic, picked by a sample's tag byte.
inline double paletteValue(unsigned index) {
  const double inf = std::numeric_limits<double>::infinity();
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           2.5,
                           -3.0,
                           inf,
                           -inf,
                           std::numeric_limits<double>::quiet_NaN(),
                           fromBits(0x7ff4000000000000ULL),  // signalling NaN
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::max(),
                           1e300,
                           -1e300,
                           0.1,
                           1e-310,
                           7.0};
  return values[index % (sizeof values / sizeof values[0])];
}

// A sample: a tag byte. A tag with its top bit set is followed by the sample's
// 8 bytes, any bit pattern; a tag below 128 picks a palette value.
inline double readSample(InputReader& in) {
  const std::uint8_t tag = in.byte();
  if (tag & 0x80) return fromBits(in.u64());
  return paletteValue(tag);
}

// count samples. When the input runs out, the samples read so far repeat in
// turn (all zeros when there were none), so short inputs make long signals.
inline std::vector<double> readSamples(InputReader& in, std::size_t count) {
  std::vector<double> x(count);
  std::size_t read = 0;
  for (; read < count && !in.exhausted(); ++read) x[read] = readSample(in);
  for (std::size_t i = read; i < count; ++i) x[i] = read == 0 ? 0.0 : x[i % read];
  return x;
}

// Doubles match when their bits are equal (so +0.0 and -0.0 differ), and any
// NaN matches any NaN: a NaN's sign and payload are not part of a result.
inline bool sameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return bitsOf(a) == bitsOf(b);
}

[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "FINDING: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

inline std::string describe(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g (0x%016llx)", v, static_cast<unsigned long long>(bitsOf(v)));
  return text;
}

// Ends the run, naming the case and the first index that differs.
inline void requireSame(const double* got, const double* want, std::size_t n, const std::string& what) {
  for (std::size_t i = 0; i < n; ++i)
    if (!sameDouble(got[i], want[i]))
      fail(what + ": index " + std::to_string(i) + " got " + describe(got[i]) + ", want " + describe(want[i]));
}

inline void requireSame(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
  if (got.size() != want.size()) fail(what + ": sizes differ");
  requireSame(got.data(), want.data(), got.size(), what);
}

// Tap spacing as the literal reference computes it, for cost estimates.
inline long long spacingOf(int j) { return j < 0 ? 0 : 1LL << j; }

// Terms of one literal sum with an n-slot frame.
inline long long termsPerSample(int j, int n) { return spacingOf(j) * (n - 1) + 1; }

// The signal of a 1D step's harness whose reference forms `sums` literal
// sums of n slots per output sample: its length, from a 2-byte request, and
// whether the literal reference can be afforded at the scale j. Up to
// kLongestSignal samples where it can, within the budget; up to
// kLongestGapSignal for the gap-skipping form where it cannot.
struct SignalCase {
  int N;
  bool literal;
};

inline SignalCase readSignalCase(InputReader& in, int j, int sums, int n) {
  constexpr long long kLongestSignal = 1300;
  constexpr long long kLongestGapSignal = 160;
  const unsigned request = in.u16();
  const long long affordable = kReferenceBudget / (sums * termsPerSample(j, n));
  const bool literal = affordable >= 1;
  const long long longest = literal ? (affordable < kLongestSignal ? affordable : kLongestSignal) : kLongestGapSignal;
  return {static_cast<int>(request % (longest + 1)), literal};
}

}  // namespace fuzz
