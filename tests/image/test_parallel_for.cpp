// The parallel-for helper every data-parallel kernel uses: each index once, the
// thread-count rule, and failures in workers reaching the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "image/parallel_for.h"

namespace tessaro {
namespace {

TEST(ParallelFor, VisitsEveryIndexExactlyOnce) {
  struct Case {
    std::int64_t n, chunk;
    int threads;
  } cases[] = {{0, 1, 4}, {1, 1, 4}, {7, 3, 2}, {1000, 1, 3}, {1000, 7, 8}, {999, 1000, 4},
               {5, 1, 16}, {4096, 64, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "n " << c.n << " chunk " << c.chunk << " threads " << c.threads);
    std::vector<std::atomic<int>> visits(std::size_t(c.n));
    std::atomic<bool> chunkTooLong{false};
    ParallelFor(c.n, c.threads, c.chunk, [&](std::int64_t b, std::int64_t e) {
      if (e - b > c.chunk || b >= e) chunkTooLong = true;
      for (std::int64_t i = b; i < e; ++i) visits[std::size_t(i)].fetch_add(1);
    });
    EXPECT_FALSE(chunkTooLong);
    for (std::int64_t i = 0; i < c.n; ++i) ASSERT_EQ(visits[std::size_t(i)].load(), 1) << i;
  }
}

TEST(ParallelFor, ThreadCountRule) {
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  const std::int64_t many = std::numeric_limits<std::int64_t>::max();
  struct Case {
    int requested;
    std::int64_t items;
    int expected;
  } cases[] = {
      {1, many, 1},   {3, many, 3},  {3, 2, 2},   {5, 0, 1},  {-2, 1, 1},
      {100, many, kMaxParallelThreads}, {0, many, std::min(cores, kMaxParallelThreads)},
      {-1, many, std::min(cores, kMaxParallelThreads)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParallelThreadCount(c.requested, c.items), c.expected)
        << c.requested << " for " << c.items << " items";
  EXPECT_EQ(TWorkerPool(3).Threads(), 3);
  EXPECT_EQ(TWorkerPool(0).Threads(), std::min(cores, kMaxParallelThreads));
}

TEST(ParallelFor, UsesSeveralThreadsWhenAsked) {
  std::mutex m;
  std::set<std::thread::id> seen;
  std::atomic<int> inside{0};
  ParallelFor(2, 2, 1, [&](std::int64_t, std::int64_t) {
    // Each chunk waits for the other, so both must run at once.
    inside.fetch_add(1);
    while (inside.load() < 2) std::this_thread::yield();
    std::lock_guard<std::mutex> lock(m);
    seen.insert(std::this_thread::get_id());
  });
  EXPECT_EQ(seen.size(), 2u);
}

// A failure on a worker (as in the halftone resampler's second band, which once ended
// the process) or on the calling thread reaches the caller once all have stopped.
TEST(ParallelFor, FailureReachesTheCallerAndThePoolStaysUsable) {
  for (const std::int64_t failing : {std::int64_t(0), std::int64_t(1), std::int64_t(63)}) {
    SCOPED_TRACE(failing);
    TWorkerPool pool(4);
    std::atomic<int> running{0}, finished{0};
    try {
      pool.ForChunks(64, 1, [&](std::int64_t b, std::int64_t) {
        running.fetch_add(1);
        if (b == failing) throw std::runtime_error("chunk failed");
        finished.fetch_add(1);
      });
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "chunk failed");
    }
    // Every chunk that started has ended: nothing still writes after the throw.
    EXPECT_EQ(finished.load(), running.load() - 1);

    std::atomic<std::int64_t> sum{0};
    pool.ForChunks(100, 3, [&](std::int64_t b, std::int64_t e) {
      for (std::int64_t i = b; i < e; ++i) sum.fetch_add(i);
    });
    EXPECT_EQ(sum.load(), 4950);
  }
}

TEST(ParallelFor, SerialPathRaisesToo) {
  EXPECT_THROW(ParallelFor(3, 1, 1, [](std::int64_t, std::int64_t) { throw std::logic_error("x"); }),
               std::logic_error);
}

}  // namespace
}  // namespace tessaro
