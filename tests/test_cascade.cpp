// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cascade/cascade.h"
#include "exact/reconstruct_exact.h"
#include "forward1d/decompose1d.h"
#include "forward2d/decompose2d.h"
#include "inverse1d/reconstruct1d.h"
#include "inverse2d/reconstruct2d.h"
#include "tests/bits.h"
#include "tests/samples.h"

namespace {

using Plane = std::vector<double>;

// The chains as the cascade M-files make them, one step per scale on fresh
// arrays, every result copied into place.
struct Forward2d {
  // The lowpass of the last scale, equal to the last entry of lowpasses when J > 0.
  Plane lowpass;
  std::vector<Plane> hor, ver, lowpasses;
};

// Each scale's lowpass is the next scale's input, and every scale's planes are kept so that a test
// can compare them one by one. With J = 0 the lowpass is X itself.
Forward2d chain2d(const Plane& X, int J, int M, int N) {
  Forward2d r;
  Plane in = X;
  for (int j = 0; j < J; ++j) {
    Plane low(X.size()), hor(X.size()), ver(X.size());
    decompose2d(in.data(), low.data(), hor.data(), ver.data(), j, M, N);
    r.hor.push_back(hor);
    r.ver.push_back(ver);
    r.lowpasses.push_back(low);
    in = low;
  }
  r.lowpass = in;
  return r;
}

// Runs from the coarsest scale, J - 1, down to 0. Each result becomes the lowpass of the next
// finer scale, joined by that scale's pages of H and V.
Plane ichain2d(InverseStep2d step, const Plane& L, const Plane& H, const Plane& V, int J, int M, int N) {
  const std::size_t plane = static_cast<std::size_t>(M) * N;
  Plane out = L;
  for (int j = J - 1; j >= 0; --j) {
    Plane next(plane);
    step(next.data(), out.data(), H.data() + j * plane, V.data() + j * plane, j, M, N);
    out = next;
  }
  return out;
}

// Copies the half-open range of page j: with plane = 6, page 2 is elements 12 to 17.
Plane page(const Plane& stack, int j, std::size_t plane) {
  return Plane(stack.begin() + j * plane, stack.begin() + (j + 1) * plane);
}

// Scale j of a column-major J x N matrix, whose samples lie J apart: with J = 2 and N = 3, row 1
// is elements 1, 3 and 5.
Plane row(const Plane& matrix, int j, int J, int N) {
  Plane r(N);
  for (int k = 0; k < N; ++k) r[k] = matrix[j + static_cast<std::size_t>(k) * J];
  return r;
}

// A stop check that says stop once it has been asked `after` times.
struct CountingStop {
  int asked = 0;
  // Far above the number of scales in these tests, so by default the check counts and does not
  // stop.
  int after = 1 << 30;
  static bool requested(void* context) {
    CountingStop* self = static_cast<CountingStop*>(context);
    // Counts before comparing: with after = 2 the first two questions get false and the third gets
    // true.
    return ++self->asked > self->after;
  }
  // Hands out a pointer to this object, which must outlive the call that uses the check.
  StopCheck check() { return StopCheck{&CountingStop::requested, this}; }
};

struct Shape {
  int M, N;
};
// Square, tall, wide, single rows and columns, and sizes below the scales'
// length limits, where the mirror continues periodically.
const Shape kShapes[] = {{1, 1}, {1, 9}, {9, 1}, {5, 7}, {16, 16}, {33, 20}, {20, 70}};

// Which stacks a call keeps, as the cascade's count of outputs asks: all
// three, the details, the horizontal one only, or none (LOWPASS alone).
struct Kept {
  // A false member is passed to the cascade as a null pointer.
  bool hor, ver, lowpasses;
};
const Kept kKept[] = {{true, true, true}, {true, true, false}, {true, false, false}, {false, false, false}};

// The pages of channel `channel` of C in a stack of J scales, channel by
// channel within each scale as the colour cascades lay them out.
Plane channelPage(const Plane& stack, int j, int channel, int C, std::size_t plane) {
  // With C = 3, channel 1 of scale 2 is page 2 * 3 + 1 = 7.
  return page(stack, j * C + channel, plane);
}

// Runs the cascade once per channel into shared stacks and compares each page with chain2d on that
// channel alone.
TEST(Cascade2d, EveryPageIsTheChainOfOneScaleSteps) {
  std::mt19937_64 rng(41);
  for (const Shape& s : kShapes)
    for (int J : {1, 2, 3, 6})
      for (int nonFinitePercent : {0, 3})
        for (const Kept& kept : kKept)
          for (int C : {1, 3}) {
            SCOPED_TRACE("M=" + std::to_string(s.M) + " N=" + std::to_string(s.N) + " J=" + std::to_string(J) +
                         " nonfinite=" + std::to_string(nonFinitePercent) + " kept=" + std::to_string(kept.hor) +
                         std::to_string(kept.ver) + std::to_string(kept.lowpasses) + " C=" + std::to_string(C));
            const std::size_t plane = static_cast<std::size_t>(s.M) * s.N;
            const std::size_t stack = plane * C * J;
            const Plane X = awkwardSignal(rng, static_cast<int>(plane * C), nonFinitePercent);
            // The outputs start at -7.0, so that an element the cascade fails to write shows in
            // the comparison. A stack that is not kept has no elements.
            Plane L(plane * C, -7.0), H(kept.hor ? stack : 0, -7.0), V(kept.ver ? stack : 0, -7.0),
                Ls(kept.lowpasses ? stack : 0, -7.0);
            for (int c = 0; c < C; ++c) {
              CountingStop stop;
              const std::size_t at = c * plane;
              // Each channel starts at its own first page, and its pages of successive scales lie
              // C * plane apart, which is the stride passed here.
              cascade2d(X.data() + at, L.data() + at, kept.hor ? H.data() + at : nullptr,
                        kept.ver ? V.data() + at : nullptr, kept.lowpasses ? Ls.data() + at : nullptr, J, s.M, s.N,
                        C * plane, stop.check());
              EXPECT_EQ(stop.asked, J);  // once before every scale
            }
            // Compares only after all channels have run, so a call that wrote into another
            // channel's pages is noticed too.
            for (int c = 0; c < C; ++c) {
              SCOPED_TRACE("channel " + std::to_string(c));
              const Forward2d want = chain2d(page(X, c, plane), J, s.M, s.N);
              ASSERT_TRUE(sameDoubles(page(L, c, plane), want.lowpass));
              for (int j = 0; j < J; ++j) {
                SCOPED_TRACE("scale " + std::to_string(j));
                if (kept.hor) {
                  ASSERT_TRUE(sameDoubles(channelPage(H, j, c, C, plane), want.hor[j]));
                }
                if (kept.ver) {
                  ASSERT_TRUE(sameDoubles(channelPage(V, j, c, C, plane), want.ver[j]));
                }
                if (kept.lowpasses) {
                  ASSERT_TRUE(sameDoubles(channelPage(Ls, j, c, C, plane), want.lowpasses[j]));
                }
              }
            }
          }
}

// The published inverse and the exact one.
const InverseStep2d kInverseSteps2d[] = {reconstruct2d, reconstructExact2d};
// Like the 2D list, this puts both methods through the same test, each compared with a chain of
// its own steps.
const InverseStep1d kInverseSteps1d[] = {reconstruct1d, reconstructExact1d};

// L, H and V are independent random planes, not the output of a forward cascade. What is checked
// is the order and the indexing of the scales, not that a signal is recovered.
TEST(Cascade2d, InverseIsTheChainOfOneScaleSteps) {
  std::mt19937_64 rng(43);
  for (const Shape& s : kShapes)
    for (int J : {1, 2, 3, 6})
      for (int nonFinitePercent : {0, 3})
        for (int method = 0; method < 2; ++method) {
          SCOPED_TRACE("M=" + std::to_string(s.M) + " N=" + std::to_string(s.N) + " J=" + std::to_string(J) +
                       (method == 0 ? " published" : " exact"));
          const InverseStep2d step = kInverseSteps2d[method];
          const std::size_t plane = static_cast<std::size_t>(s.M) * s.N;
          const Plane L = awkwardSignal(rng, static_cast<int>(plane), nonFinitePercent);
          const Plane H = awkwardSignal(rng, static_cast<int>(plane * J), nonFinitePercent);
          const Plane V = awkwardSignal(rng, static_cast<int>(plane * J), nonFinitePercent);
          Plane out(plane, -7.0);
          CountingStop stop;
          // The detail stacks hold one plane per scale, finest first, as ichain2d reads them.
          icascade2d(step, out.data(), L.data(), H.data(), V.data(), J, s.M, s.N, stop.check());
          EXPECT_EQ(stop.asked, J);
          ASSERT_TRUE(sameDoubles(out, ichain2d(step, L, H, V, J, s.M, s.N)));
        }
}

// Checks the forward cascade in the row layout against a chain of decompose1d calls, then uses
// those results as the reference for the column layout. The inverse is compared with a chain of
// its own one-scale steps on the same L and D.
TEST(Cascade1d, RowsAndColumnsAreTheChainOfOneScaleStepsAndTheInverseUndoesThem) {
  std::mt19937_64 rng(47);
  for (int N : {1, 2, 5, 12, 100, 301})
    for (int J : {1, 2, 5, 9})
      for (int nonFinitePercent : {0, 3}) {
        SCOPED_TRACE("N=" + std::to_string(N) + " J=" + std::to_string(J));
        const Plane x = awkwardSignal(rng, N, nonFinitePercent);
        const std::size_t size = static_cast<std::size_t>(J) * N;
        // The first number is the distance between scales, the second between samples. With N = 5
        // and J = 2, sample 3 of scale 1 lies at 1 + 3 * 2 = 7 in rows and at 1 * 5 + 3 = 8 in
        // columns.
        const ScaleLayout rows{1, static_cast<std::size_t>(J)}, columns{static_cast<std::size_t>(N), 1};
        Plane L(N, -7.0), D(size, -7.0), Ls(size, -7.0);
        CountingStop stop;
        cascade1d(x.data(), L.data(), D.data(), Ls.data(), J, N, rows, stop.check());
        EXPECT_EQ(stop.asked, J);
        Plane in = x;
        for (int j = 0; j < J; ++j) {
          Plane low(N), detail(N);
          decompose1d(in.data(), low.data(), detail.data(), j, N);
          ASSERT_TRUE(sameDoubles(row(D, j, J, N), detail)) << "scale " << j;
          ASSERT_TRUE(sameDoubles(row(Ls, j, J, N), low)) << "scale " << j;
          in = low;
        }
        // After the loop, in holds the lowpass of the last scale.
        ASSERT_TRUE(sameDoubles(L, in));
        Plane withoutLowpasses(N, -7.0), D2(D.size(), -7.0);
        // Leaving out the LOWPASSES must change neither the final lowpass nor the details.
        cascade1d(x.data(), withoutLowpasses.data(), D2.data(), nullptr, J, N, rows, StopCheck{});
        ASSERT_TRUE(sameDoubles(withoutLowpasses, L));
        ASSERT_TRUE(sameDoubles(D2, D));
        // Columns: scale j in column j, with and without the LOWPASSES.
        for (bool keepLowpasses : {true, false}) {
          Plane Lc(N, -7.0), Dc(size, -7.0), Lsc(keepLowpasses ? size : 0, -7.0);
          cascade1d(x.data(), Lc.data(), Dc.data(), keepLowpasses ? Lsc.data() : nullptr, J, N, columns, StopCheck{});
          ASSERT_TRUE(sameDoubles(Lc, L));
          for (int j = 0; j < J; ++j) {
            // In the column layout a scale is contiguous, so page with a plane of N samples picks
            // it out.
            ASSERT_TRUE(sameDoubles(page(Dc, j, N), row(D, j, J, N))) << "column " << j;
            if (keepLowpasses) {
              ASSERT_TRUE(sameDoubles(page(Lsc, j, N), row(Ls, j, J, N))) << "column " << j;
            }
          }
        }

        for (InverseStep1d step : kInverseSteps1d) {
          Plane out(N, -7.0), want = L;
          icascade1d(step, out.data(), L.data(), D.data(), J, N, StopCheck{});
          for (int j = J - 1; j >= 0; --j) {
            Plane next(N);
            // The temporary vector from row lives until the end of this full expression, so its
            // pointer stays valid during the call.
            step(next.data(), want.data(), row(D, j, J, N).data(), j, N);
            want = next;
          }
          ASSERT_TRUE(sameDoubles(out, want));
        }
      }
}

// A stop request between scales ends the chain there: the scales before it
// are written, the one after is not, and the chain throws.
TEST(Cascade, StopsBetweenScalesWhenAsked) {
  std::mt19937_64 rng(53);
  const int M = 24, N = 19, J = 5;
  const std::size_t plane = static_cast<std::size_t>(M) * N;
  const Plane X = awkwardSignal(rng, static_cast<int>(plane), 0);
  const Forward2d want = chain2d(X, J, M, N);
  // Stays below J so that every run is cut short; 0 asks for a stop before the first scale.
  for (int stopAfter = 0; stopAfter < J; ++stopAfter) {
    SCOPED_TRACE("stop after " + std::to_string(stopAfter) + " scales");
    Plane L(plane, -7.0), H(plane * J, -7.0), V(plane * J, -7.0);
    CountingStop stop;
    stop.after = stopAfter;
    EXPECT_THROW(cascade2d(X.data(), L.data(), H.data(), V.data(), nullptr, J, M, N, plane, stop.check()),
                 StopRequested);
    // One question for each finished scale, answered no, and the one that was answered yes.
    EXPECT_EQ(stop.asked, stopAfter + 1);
    for (int j = 0; j < J; ++j) {
      // Pages of finished scales must equal the chain's, and later pages must still hold the -7.0
      // they were filled with.
      if (j < stopAfter)
        EXPECT_TRUE(sameDoubles(page(H, j, plane), want.hor[j]));
      else
        EXPECT_TRUE(sameDoubles(page(H, j, plane), Plane(plane, -7.0)));
    }
    Plane out(plane, -7.0);
    CountingStop inverseStop;
    inverseStop.after = stopAfter;
    // Only the exception is checked for the inverse, so it does not matter that X stands in for a
    // lowpass and that H and V may hold unwritten pages.
    EXPECT_THROW(icascade2d(reconstruct2d, out.data(), X.data(), H.data(), V.data(), J, M, N, inverseStop.check()),
                 StopRequested);
    Plane x(N, 1.0), l(N), d(static_cast<std::size_t>(J) * N);
    CountingStop signalStop;
    signalStop.after = stopAfter;
    EXPECT_THROW(cascade1d(x.data(), l.data(), d.data(), nullptr, J, N, ScaleLayout{1, J}, signalStop.check()),
                 StopRequested);
    // signalStop is used again without a reset: its count is already past after, so it says stop
    // at the first question.
    EXPECT_THROW(icascade1d(reconstruct1d, l.data(), x.data(), d.data(), J, N, signalStop.check()), StopRequested);
  }
}

}  // namespace
