// SPDX-License-Identifier: BSD-3-Clause
// parallelFor on threads: every index once, ranges of whole grains, the
// caller's thread alone for small or unscoped calls, one exception after all
// have joined, the stop check asked on the caller's thread only, the
// caller's floating-point mode in every thread; and the steps that split
// their outputs over it giving the same bits, NaNs included, for every count.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/parallel.h"
#include "exact/reconstruct_exact.h"
#include "forward1d/decompose1d.h"
#include "forward2d/decompose2d.h"
#include "inverse1d/reconstruct1d.h"
#include "inverse2d/reconstruct2d.h"

namespace {

struct Range {
  std::size_t begin, end;
  std::thread::id thread;
};

// The ranges a call made, in any order. With awaitHelper, the caller's
// ranges wait (up to half a minute) until another thread has taken one, so
// that a call which has threads to share its work is seen to share it
// however slowly a loaded machine wakes them.
std::vector<Range> rangesOf(std::size_t count, std::size_t grain, bool awaitHelper = false) {
  std::mutex lock;
  std::vector<Range> ranges;
  std::atomic<bool> helped{false};
  const std::thread::id caller = std::this_thread::get_id();
  parallelFor(count, grain, [&](std::size_t begin, std::size_t end) {
    if (std::this_thread::get_id() != caller) {
      helped = true;
    } else if (awaitHelper) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!helped && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    }
    // Long enough that the caller cannot take every range before the
    // threads it started are under way.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    const std::lock_guard<std::mutex> hold(lock);
    ranges.push_back({begin, end, std::this_thread::get_id()});
  });
  std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
  return ranges;
}

std::set<std::thread::id> threadsOf(const std::vector<Range>& ranges) {
  std::set<std::thread::id> ids;
  for (const Range& r : ranges) ids.insert(r.thread);
  return ids;
}

TEST(ParallelFor, RangesCoverEveryIndexOnceInWholeGrains) {
  struct Case {
    unsigned threads;
    std::size_t count, grain;
  };
  const Case cases[] = {{1, 1000, 10}, {2, 1000, 10}, {3, 1001, 7}, {8, 100, 13},
                        {8, 12, 5},    {15, 1, 1},    {4, 5, 0},    {1024, 100000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.count) + " by " + std::to_string(c.grain));
    const ThreadScope scope(c.threads);
    const std::vector<Range> ranges = rangesOf(c.count, c.grain);
    ASSERT_FALSE(ranges.empty());
    std::size_t next = 0;
    for (std::size_t k = 0; k < ranges.size(); ++k) {
      EXPECT_EQ(ranges[k].begin, next);
      EXPECT_LT(ranges[k].begin, ranges[k].end);
      if (k + 1 < ranges.size()) {
        EXPECT_GE(ranges[k].end - ranges[k].begin, std::max<std::size_t>(1, c.grain));
      }
      next = ranges[k].end;
    }
    EXPECT_EQ(next, c.count);
    EXPECT_LE(threadsOf(ranges).size(), static_cast<std::size_t>(c.threads));
  }
}

TEST(ParallelFor, SplitsOverThreadsOnlyWhereAskedAndWorthIt) {
  const std::thread::id caller = std::this_thread::get_id();
  {
    // No scope: one range, on the caller's thread.
    const std::vector<Range> ranges = rangesOf(1 << 20, 1);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].thread, caller);
  }
  {
    const ThreadScope scope(8);
    // Fewer than two grains: the caller alone, in one range.
    std::vector<Range> ranges = rangesOf(100, 51);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].thread, caller);
    // Enough grains: threads besides the caller's.
    ranges = rangesOf(1 << 16, 64, true);
    EXPECT_GT(threadsOf(ranges).size(), 1u);
  }
  {
    const ThreadScope scope(ThreadDefault::kCallerOnly);
    ::unsetenv("DY_NUM_THREADS");
    EXPECT_EQ(threadsOf(rangesOf(1 << 16, 64)).size(), 1u);
    ::setenv("DY_NUM_THREADS", "3", 1);
    const ThreadScope asked(ThreadDefault::kCallerOnly);
    const std::set<std::thread::id> used = threadsOf(rangesOf(1 << 16, 64, true));
    EXPECT_GT(used.size(), 1u);
    EXPECT_LE(used.size(), 3u);
    ::unsetenv("DY_NUM_THREADS");
  }
}

TEST(ParallelFor, ARangeRunsItsOwnCallsOnItsThread) {
  const ThreadScope scope(4);
  std::atomic<int> innerRanges{0}, foreign{0};
  parallelFor(8, 1, [&](std::size_t, std::size_t) {
    const std::thread::id outer = std::this_thread::get_id();
    parallelFor(1 << 16, 1, [&](std::size_t, std::size_t) {
      ++innerRanges;
      if (std::this_thread::get_id() != outer) ++foreign;
    });
  });
  EXPECT_EQ(foreign.load(), 0);
  EXPECT_EQ(innerRanges.load(), 8);  // one range each
}

TEST(ParallelFor, TheFirstErrorComesBackOnceAfterEveryThreadHasJoined) {
  const ThreadScope scope(6);
  std::atomic<int> running{0}, started{0};
  std::atomic<bool> thrown{false};
  bool caught = false;
  try {
    parallelFor(600, 1, [&](std::size_t begin, std::size_t) {
      ++running;
      ++started;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (begin == 0) {
        --running;
        thrown = true;
        throw std::bad_alloc();
      }
      // The other ranges hold their threads until the error is on its way
      // (however late a loaded machine runs the range that throws it), and
      // a while after, for it to be recorded.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!thrown && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      --running;
    });
  } catch (const std::bad_alloc&) {
    caught = true;
    EXPECT_EQ(running.load(), 0);
  }
  EXPECT_TRUE(caught);
  // Once it is thrown, no thread takes a further range (of the 24 there are).
  EXPECT_LT(started.load(), 24);
  const int after = started.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(started.load(), after);
}

struct StopProbe {
  std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> asked{0}, askedElsewhere{0};
  int stopAfter = 0;
  static bool requested(void* context) {
    StopProbe* probe = static_cast<StopProbe*>(context);
    if (std::this_thread::get_id() != probe->caller) ++probe->askedElsewhere;
    return ++probe->asked > probe->stopAfter;
  }
};

TEST(ParallelFor, OnlyTheCallerAsksTheStopCheckAndAStopEndsTheRun) {
  const ThreadScope scope(4);
  StopProbe probe;
  probe.stopAfter = 1;
  const StopCheck check{&StopProbe::requested, &probe};
  const StopScope asked(check);
  std::atomic<int> ranges{0};
  const std::thread::id caller = std::this_thread::get_id();
  EXPECT_THROW(parallelFor(4000, 1,
                           [&](std::size_t, std::size_t) {
                             ++ranges;
                             std::this_thread::sleep_for(std::chrono::milliseconds(2));
                             if (std::this_thread::get_id() == caller) return;
                             // The threads hold their ranges until the caller has
                             // been told to stop, however slowly it runs.
                             const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                             while (probe.asked.load() <= probe.stopAfter &&
                                    std::chrono::steady_clock::now() < until) {
                               std::this_thread::sleep_for(std::chrono::microseconds(100));
                             }
                             std::this_thread::sleep_for(std::chrono::milliseconds(20));
                           }),
               StopRequested);
  EXPECT_EQ(probe.askedElsewhere.load(), 0);
  EXPECT_GE(probe.asked.load(), 2);
  EXPECT_LT(ranges.load(), 16);  // 4 threads, 4 ranges each
}

TEST(ParallelFor, EveryThreadStartsInTheCallersRoundingMode) {
  const ThreadScope scope(4);
  const int before = std::fegetround();
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  std::atomic<int> other{0};
  parallelFor(64, 1, [&](std::size_t, std::size_t) {
    if (std::fegetround() != FE_UPWARD) ++other;
  });
  std::fesetround(before);
  EXPECT_EQ(other.load(), 0);
}

TEST(ThreadCount, TheEnvironmentAsksForAWholeNumberOfThreads) {
  struct Case {
    const char* text;
    unsigned count;
  };
  const Case cases[] = {{"4", 4},
                        {"1", 1},
                        {"1024", 1024},
                        {"0", 0},
                        {"1025", 0},
                        {"-2", 0},
                        {"4x", 0},
                        {" 4", 0},
                        {"", 0},
                        {"2.5", 0},
                        {"99999999999999999999", 0}};
  for (const Case& c : cases) {
    ::setenv("DY_NUM_THREADS", c.text, 1);
    EXPECT_EQ(requestedThreadCount(), c.count) << "'" << c.text << "'";
  }
  ::unsetenv("DY_NUM_THREADS");
  EXPECT_EQ(requestedThreadCount(), 0u);
  EXPECT_GE(affinityThreadCount(), 1u);
}

// The steps at sizes that split, with infinite and NaN samples in some cases.
std::vector<double> sample(std::size_t count, std::uint64_t seed, bool nonFinite) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> x(count);
  for (double& v : x) v = uniform(rng);
  if (nonFinite) {
    x[count / 3] = std::numeric_limits<double>::quiet_NaN();
    x[count - 2] = -std::numeric_limits<double>::infinity();
    x[7] = std::numeric_limits<double>::infinity();
  }
  return x;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Every output of `run` with `threads` threads against one thread.
template <class Run>
void expectSameBitsForEveryCount(Run&& run) {
  std::vector<std::vector<double>> one;
  {
    const ThreadScope scope(1u);
    one = run();
  }
  for (unsigned threads : {2u, 3u, 8u, affinityThreadCount()}) {
    const ThreadScope scope(threads);
    const std::vector<std::vector<double>> many = run();
    ASSERT_EQ(many.size(), one.size());
    for (std::size_t k = 0; k < one.size(); ++k)
      EXPECT_TRUE(sameBits(many[k], one[k])) << threads << " threads, output " << k;
  }
}

TEST(ThreadedSteps, OneDimensionalStepsGiveTheSameBitsForEveryCount) {
  const int N = 300007;
  for (bool nonFinite : {false, true})
    for (int j : {0, 3, 17}) {
      SCOPED_TRACE("j " + std::to_string(j) + (nonFinite ? " non-finite" : ""));
      const std::vector<double> x = sample(N, 11 + j, nonFinite), d = sample(N, 97 + j, nonFinite);
      expectSameBitsForEveryCount([&] {
        std::vector<double> low(N), detail(N), inverse(N), exact(N);
        decompose1d(x.data(), low.data(), detail.data(), j, N);
        reconstruct1d(inverse.data(), x.data(), d.data(), j, N);
        reconstructExact1d(exact.data(), x.data(), d.data(), j, N);
        return std::vector<std::vector<double>>{low, detail, inverse, exact};
      });
    }
}

TEST(ThreadedSteps, TwoDimensionalStepsGiveTheSameBitsForEveryCount) {
  struct Case {
    int M, N, j;
    bool nonFinite;
  };
  const Case cases[] = {{517, 389, 0, false}, {517, 389, 2, true}, {64, 3001, 1, false}, {64, 3001, 4, true},
                        {300, 300, 9, true},  {200, 180, 6, true}};  // the last solves its rows as a whole
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.M) + "x" + std::to_string(c.N) + " j " + std::to_string(c.j) +
                 (c.nonFinite ? " non-finite" : ""));
    const std::size_t size = static_cast<std::size_t>(c.M) * c.N;
    const std::vector<double> a = sample(size, 1, c.nonFinite), b = sample(size, 2, false),
                              d = sample(size, 3, c.nonFinite);
    expectSameBitsForEveryCount([&] {
      std::vector<double> low(size), hor(size), ver(size), inverse(size), exact(size);
      const int tileFirst = c.N / 5, tileLast = c.N - c.N / 7;
      std::vector<double> tileLow(size), tileHor(static_cast<std::size_t>(c.M) * (tileLast - tileFirst)),
          tileVer(tileHor.size()), tileInverse(tileHor.size());
      decompose2d(a.data(), low.data(), hor.data(), ver.data(), c.j, c.M, c.N);
      decompose2dDetailColumns(a.data(), tileLow.data(), tileHor.data(), tileVer.data(), c.j, c.M, c.N, tileFirst,
                               tileLast);
      reconstruct2d(inverse.data(), a.data(), b.data(), d.data(), c.j, c.M, c.N);
      reconstruct2dColumns(tileInverse.data(), a.data(), b.data(), d.data(), c.j, c.M, c.N, tileFirst, tileLast);
      reconstructExact2d(exact.data(), a.data(), b.data(), d.data(), c.j, c.M, c.N);
      return std::vector<std::vector<double>>{low, hor, ver, inverse, exact, tileLow, tileHor, tileVer, tileInverse};
    });
  }
}

}  // namespace
