/*
 * Runs handed-over work one piece at a time on a worker thread. Hand waits on idle_ until pending_
 * clears, stores the piece in work_, sets pending_ and wakes Run. Run takes the piece, runs it
 * outside the lock, records the first exception in error_, then clears pending_ and notifies
 * idle_. Finish waits the same way. The destructor sets closed_, and Run returns only once no
 * piece is pending.
 */
#include "render/write_behind.h"

#include <system_error>
#include <utility>

namespace tessaro {

TWriteBehind::~TWriteBehind() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TWriteBehind::Hand(std::function<void()> work) {
  std::unique_lock<std::mutex> lock(mutex_);
  // error_ is never cleared, so after one failure every later Hand and Finish raises it again.
  idle_.wait(lock, [this] { return !pending_; });
  if (error_) std::rethrow_exception(error_);
  if (!thread_.joinable() && !inPlace_) {
    try {
      // The thread is created while the lock is held, so Run blocks on mutex_ until this piece is
      // stored and pending_ is set.
      thread_ = std::thread([this] { Run(); });  // waits for the lock held here
    } catch (const std::system_error&) {
      // A thread that cannot be created switches to running pieces here, and a thrown failure
      // leaves Hand directly.
      inPlace_ = true;
    }
  }
  if (inPlace_) {
    lock.unlock();
    work();
    done_.fetch_add(1, std::memory_order_release);
    return;
  }
  work_ = std::move(work);
  pending_ = true;
  wake_.notify_all();
}

void TWriteBehind::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return !pending_; });
  if (error_) std::rethrow_exception(error_);
}

void TWriteBehind::FinishAfterFailure() {
  Finish();
  // A bare throw re-raises the exception being handled, so this is valid only inside a catch
  // block.
  throw;
}

void TWriteBehind::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || closed_; });
    if (!pending_) return;
    // No piece is handed over after a failure: Hand raises it first.
    std::function<void()> work = std::move(work_);
    lock.unlock();
    std::exception_ptr error;
    try {
      work();
      done_.fetch_add(1, std::memory_order_release);
    } catch (...) {
      error = std::current_exception();
    }
    // The piece and what it captured are destroyed before pending_ clears, so a caller woken by
    // idle_ may reuse the buffers it read.
    work = nullptr;  // what the piece holds goes before the hand-over is free again
    lock.lock();
    if (error) error_ = error;
    pending_ = false;
    idle_.notify_all();
  }
}

}  // namespace tessaro
