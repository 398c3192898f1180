// SPDX-License-Identifier: BSD-3-Clause
#include "core/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cerrno>
#include <cfenv>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif
#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#define DY_HAVE_MXCSR 1
#endif

namespace {

// A thread's share of the work below this many output elements costs more
// to start than it gains (a thread takes some tens of microseconds to start
// and join; the steps form an element in a few nanoseconds).
constexpr std::size_t kMinWorkPerThread = std::size_t{1} << 16;

// Ranges per thread: enough that threads that run slower (on a shared
// machine) leave their share to the others, and that the caller asks the
// stop check often; few enough that each range is long.
constexpr std::size_t kRangesPerThread = 4;

enum Policy { kNone = -1, kCallerOnlyPolicy = 0, kAffinityPolicy = 1, kFixedPolicy = 2 };

// The settings of the calls being made. A host calls a plug-in on one
// thread at a time, so they are the library's, not each thread's (a
// thread_local of a library loaded at run time would take memory of the
// C library on its first use in each thread, held until the thread ends).
// The threads of a run read only tInside, set before they start.
int tPolicy = kNone;
unsigned tThreads = 0;  // resolved count, 0 until needed
const StopCheck* tStop = nullptr;
std::atomic<bool> tInside{false};  // a run is under way: any parallelFor within it is serial

unsigned threadsOfScope() {
  if (tPolicy == kNone || tInside.load(std::memory_order_relaxed)) return 1;
  if (tThreads == 0) {
    const unsigned requested = requestedThreadCount();
    if (requested > 0)
      tThreads = requested;
    else
      tThreads = tPolicy == kAffinityPolicy ? affinityThreadCount() : 1;
  }
  return tThreads;
}

// The floating-point mode of the caller, for its threads.
struct FloatingPointMode {
  std::fenv_t environment;
#if defined(DY_HAVE_MXCSR)
  unsigned int csr;
#endif
  void take() {
    std::fegetenv(&environment);
#if defined(DY_HAVE_MXCSR)
    csr = _mm_getcsr();
#endif
  }
  void give() const {
    std::fesetenv(&environment);
#if defined(DY_HAVE_MXCSR)
    _mm_setcsr(csr);
#endif
  }
};

struct SharedRun {
  std::size_t count, rangeLength, ranges;
  const std::function<void(std::size_t, std::size_t)>* body;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> halt{false};
  bool stopped = false;  // written by the caller only
  std::mutex failureLock;
  std::exception_ptr failure;

  // Takes ranges until none is left or the run halts; the caller also asks
  // the stop check before each.
  void work(const StopCheck* stop) {
    while (!halt.load(std::memory_order_relaxed)) {
      if (stop != nullptr && (*stop)()) {
        stopped = true;
        halt.store(true, std::memory_order_relaxed);
        return;
      }
      const std::size_t r = next.fetch_add(1, std::memory_order_relaxed);
      if (r >= ranges) return;
      const std::size_t begin = r * rangeLength;
      const std::size_t end = std::min(count, begin + rangeLength);
      try {
        (*body)(begin, end);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(failureLock);
        if (!failure) failure = std::current_exception();
        halt.store(true, std::memory_order_relaxed);
      }
    }
  }
};

// The threads of one ThreadScope: started when a parallelFor of the scope
// first has work for them, they wait between the runs of that scope and
// are joined when it ends, so that a host call that makes many runs starts
// its threads once, and none outlives the call.
class Team {
 public:
  Team() = default;
  Team(const Team&) = delete;
  Team& operator=(const Team&) = delete;
  ~Team() {
    {
      const std::lock_guard<std::mutex> lock(lock_);
      quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  // Hands job to `helpers` of the team's threads, starting those it lacks
  // (as many as can be had); returns how many took it. wait() returns once
  // each of them has finished it.
  std::size_t start(std::size_t helpers, const std::function<void()>* job) {
    while (workers_.size() < helpers) {
      try {
        workers_.emplace_back([this] { serve(); });
      } catch (...) {
        break;  // no further thread to be had: those there share the work
      }
    }
    const std::size_t taking = std::min(helpers, workers_.size());
    {
      const std::lock_guard<std::mutex> lock(lock_);
      job_ = job;
      wanted_ = taking;
      claimed_ = 0;
      pending_ = taking;
      ++generation_;
    }
    wake_.notify_all();
    return taking;
  }

  void wait() {
    std::unique_lock<std::mutex> lock(lock_);
    done_.wait(lock, [this] { return pending_ == 0; });
    job_ = nullptr;
  }

 private:
  void serve() {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
      wake_.wait(lock, [&] { return quit_ || (generation_ != seen && claimed_ < wanted_); });
      if (quit_) return;
      seen = generation_;
      ++claimed_;
      const std::function<void()>* job = job_;
      lock.unlock();
      (*job)();
      lock.lock();
      if (--pending_ == 0) done_.notify_one();
    }
  }

  std::vector<std::thread> workers_;
  std::mutex lock_;
  std::condition_variable wake_, done_;
  const std::function<void()>* job_ = nullptr;
  std::uint64_t generation_ = 0;
  std::size_t wanted_ = 0, claimed_ = 0, pending_ = 0;
  bool quit_ = false;
};

Team* tTeam = nullptr;  // the team of the innermost ThreadScope, once started

}  // namespace

unsigned requestedThreadCount() {
  const char* text = std::getenv("DY_NUM_THREADS");
  if (text == nullptr || *text == '\0') return 0;
  unsigned long value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return 0;
    value = value * 10 + static_cast<unsigned long>(*c - '0');
    if (value > kMaxThreads) return 0;
  }
  return static_cast<unsigned>(value);
}

unsigned affinityThreadCount() {
  unsigned count = 0;
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) count = static_cast<unsigned>(CPU_COUNT(&set));
#endif
  if (count == 0) count = std::thread::hardware_concurrency();
  return std::clamp(count, 1u, kMaxThreads);
}

ThreadScope::ThreadScope(ThreadDefault fallback)
    : previousPolicy_(tPolicy), previousThreads_(tThreads), previousTeam_(tTeam) {
  tPolicy = fallback == ThreadDefault::kAffinity ? kAffinityPolicy : kCallerOnlyPolicy;
  tThreads = 0;
  tTeam = nullptr;
}

ThreadScope::ThreadScope(unsigned threads)
    : previousPolicy_(tPolicy), previousThreads_(tThreads), previousTeam_(tTeam) {
  tPolicy = kFixedPolicy;
  tThreads = std::clamp(threads, 1u, kMaxThreads);
  tTeam = nullptr;
}

ThreadScope::~ThreadScope() {
  delete tTeam;  // joins its threads
  tTeam = static_cast<Team*>(previousTeam_);
  tPolicy = previousPolicy_;
  tThreads = previousThreads_;
}

StopScope::StopScope(const StopCheck& stop) : previous_(tStop) { tStop = &stop; }

StopScope::~StopScope() { tStop = previous_; }

std::size_t grainFor(std::size_t perIndex) {
  return std::max<std::size_t>(1, kMinWorkPerThread / std::max<std::size_t>(1, perIndex));
}

void parallelFor(std::size_t count, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& body) {
  if (count == 0) return;
  grain = std::max<std::size_t>(1, grain);
  const std::size_t pieces = count / grain;
  const unsigned allowed = pieces >= 2 ? threadsOfScope() : 1;
  if (allowed <= 1) {
    body(0, count);
    return;
  }
  const std::size_t threads = std::min<std::size_t>(allowed, pieces);
  SharedRun run;
  run.count = count;
  run.body = &body;
  // Ranges of whole grains, kRangesPerThread for each thread where the
  // grains allow.
  const std::size_t wanted = std::min(pieces, threads * kRangesPerThread);
  run.rangeLength = (count + wanted - 1) / wanted;
  run.rangeLength = (run.rangeLength + grain - 1) / grain * grain;
  run.ranges = (count + run.rangeLength - 1) / run.rangeLength;

  FloatingPointMode mode;
  mode.take();
  const std::function<void()> job = [&run, &mode] {
    mode.give();
    run.work(nullptr);
  };
  if (tTeam == nullptr) {
    try {
      tTeam = new Team;
    } catch (const std::bad_alloc&) {
      body(0, count);  // no team to be had: the caller does it all
      return;
    }
  }
  tInside.store(true, std::memory_order_relaxed);
  tTeam->start(threads - 1, &job);
  run.work(tStop);
  tTeam->wait();
  tInside.store(false, std::memory_order_relaxed);
  if (run.failure) std::rethrow_exception(run.failure);
  if (run.stopped) throw StopRequested{};
}
