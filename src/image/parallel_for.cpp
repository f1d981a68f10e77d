/*
 * Runs TWorkerPool loops. Run publishes a job under mutex_, raises the generation, wakes the
 * workers and then works on the job itself. In Work, each thread claims chunks by compare-exchange
 * on next_, which packs the generation above the chunk index. Idle workers wait in Loop for a new
 * generation or for stop_. Run waits on done_ until completed_ reaches the chunk count, then
 * rethrows the first stored exception; the destructor sets stop_ and joins every worker.
 */
#include "image/parallel_for.h"

#include <system_error>

namespace tessaro {

int ParallelThreadCount(int requested, std::int64_t items) {
  // A hardware_concurrency of 0 is lifted to 1 by the final max; requested 0 on 32 cores with 5
  // items gives min(32, 16, 5) = 5.
  std::int64_t n = requested > 0 ? requested : std::int64_t(std::thread::hardware_concurrency());
  n = std::min<std::int64_t>({n, kMaxParallelThreads, items});
  return int(std::max<std::int64_t>(n, 1));
}

TWorkerPool::TWorkerPool(int threads) {
  const int n = ParallelThreadCount(threads);
  // Starts at 1 because the calling thread is the n-th worker, so a count of 1 starts no thread.
  for (int i = 1; i < n; ++i) {
    try {
      workers_.emplace_back([this] { Loop(); });
    } catch (const std::system_error&) {
      break;  // fewer threads, same result
    }
  }
}

TWorkerPool::~TWorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void TWorkerPool::Run(std::int64_t n, std::int64_t chunk, TBody fn, const void* arg) {
  // Chunks is the ceiling of n / chunk: n = 10 with chunk = 4 gives 3 chunks, the last one being
  // [8, 10).
  const TJob job{n, chunk, std::uint32_t((n + chunk - 1) / chunk), fn, arg};
  std::uint32_t generation;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = job;
    generation = ++generation_;
    error_ = nullptr;
    failed_.store(false);
    completed_.store(0);
    // Low half 0 is the first chunk index; the new generation in the high half stops a worker
    // still inside Work for an older job from claiming a chunk of this one.
    next_.store(std::uint64_t(generation) << 32);
  }
  wake_.notify_all();
  Work(job, generation);
  std::exception_ptr error;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return completed_.load() >= job.Chunks; });
    error = std::move(error_);
    error_ = nullptr;
  }
  if (error) std::rethrow_exception(error);
}

void TWorkerPool::Work(const TJob& job, std::uint32_t generation) {
  for (;;) {
    std::uint64_t v = next_.load();
    do {
      if (std::uint32_t(v >> 32) != generation || std::uint32_t(v) >= job.Chunks) return;
    } while (!next_.compare_exchange_weak(v, v + 1));
    if (!failed_.load(std::memory_order_relaxed)) {
      const std::int64_t b = std::int64_t(std::uint32_t(v)) * job.Chunk;
      try {
        job.Fn(job.Arg, b, std::min(job.N, b + job.Chunk));
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!error_) error_ = std::current_exception();
        failed_.store(true);
      }
    }
    // Skipped chunks count as done too, so the caller's wait always ends.
    if (completed_.fetch_add(1) + 1 == job.Chunks) {
      std::lock_guard<std::mutex> lock(mutex_);
      done_.notify_all();
    }
  }
}

void TWorkerPool::Loop() {
  std::uint32_t seen = 0;
  for (;;) {
    TJob job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // seen and generation_ both start at 0, so a fresh worker waits; if a Run finished before
      // this worker woke, Work returns at once because all chunks are already claimed.
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      job = job_;
    }
    Work(job, seen);
  }
}

}  // namespace tessaro
