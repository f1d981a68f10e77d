// Data-parallel loops: the one worker pool and the one thread-count rule of every
// kernel that splits its work over threads.
//
// Threads. ParallelThreadCount(requested, items) is the rule: requested <= 0 means one
//   thread per core; the count is then cut to kMaxParallelThreads and to items, and is
//   at least 1. A thread the system refuses only leaves its share to the others.
// Work. [0, n) is cut into chunks that the calling thread and the workers claim in
//   index order, each exactly once. body(begin, end) must write only its own chunk's
//   outputs; then the result does not depend on the thread count, and one thread gives
//   the serial result.
// Errors. The first exception a body raises, on any thread, is raised again on the
//   calling thread after every chunk already claimed has finished; chunks not yet
//   claimed are skipped. A worker never ends the process.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace tessaro {

inline constexpr int kMaxParallelThreads = 16;

int ParallelThreadCount(int requested,
                        std::int64_t items = std::numeric_limits<std::int64_t>::max());

// ParallelThreadCount(threads) - 1 persistent workers; the calling thread works too.
// Keep one pool for many small loops (thread start-up costs more than a short loop).
// One loop at a time: ForChunks is called from one thread only.
class TWorkerPool {
 public:
  explicit TWorkerPool(int threads);
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  int Threads() const { return int(workers_.size()) + 1; }

  template <class F>
  void ForChunks(std::int64_t n, std::int64_t chunk, const F& body) {
    if (n <= 0) return;
    chunk = std::max<std::int64_t>(chunk, 1);
    if (workers_.empty() || n <= chunk) {
      for (std::int64_t b = 0; b < n; b += chunk) body(b, std::min(n, b + chunk));
      return;
    }
    Run(n, chunk, [](const void* f, std::int64_t b, std::int64_t e) {
      (*static_cast<const F*>(f))(b, e);
    }, &body);
  }

 private:
  using TBody = void (*)(const void*, std::int64_t, std::int64_t);
  struct TJob {
    std::int64_t N = 0, Chunk = 1;
    std::uint32_t Chunks = 0;
    TBody Fn = nullptr;
    const void* Arg = nullptr;
  };
  void Run(std::int64_t n, std::int64_t chunk, TBody fn, const void* arg);
  void Work(const TJob& job, std::uint32_t generation);
  void Loop();

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  TJob job_;
  std::uint32_t generation_ = 0;  // under mutex_
  bool stop_ = false;
  std::exception_ptr error_;  // the job's first failure, under mutex_
  std::atomic<bool> failed_{false};
  // (generation << 32) | next chunk: a worker still holding an older job's copy
  // cannot claim a chunk of the new one.
  std::atomic<std::uint64_t> next_{0};
  std::atomic<std::uint32_t> completed_{0};
};

// One loop on a pool of its own: body(begin, end) over chunks of [0, n) on
// ParallelThreadCount(threads, chunk count) threads.
template <class F>
void ParallelFor(std::int64_t n, int threads, std::int64_t chunk, const F& body) {
  if (n <= 0) return;
  chunk = std::max<std::int64_t>(chunk, 1);
  TWorkerPool pool(ParallelThreadCount(threads, (n + chunk - 1) / chunk));
  pool.ForChunks(n, chunk, body);
}

}  // namespace tessaro
