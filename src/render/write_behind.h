// Writing behind the drawing: a print page's file written while the next page is
// drawn, a movie frame encoded while the next is composed.
//
// One piece of work at a time, on a thread of its own, in the order handed over. A
// hand-over waits until the piece before is done, so the caller may reuse what that
// piece read (the page buffer, the frame) once Hand or Finish returns. The first piece
// that fails ends the work: its failure is raised on the handing thread at the next
// hand-over or Finish (and at every one after), and no later piece runs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace tessaro {

class TWriteBehind {
 public:
  TWriteBehind() = default;
  // Waits for the piece in hand (a failure it has is dropped) and ends the thread.
  ~TWriteBehind();
  TWriteBehind(const TWriteBehind&) = delete;
  TWriteBehind& operator=(const TWriteBehind&) = delete;

  // Waits until the piece before is done, raises its failure if it had one, else hands
  // work over. The thread starts with the first piece; where the system refuses it,
  // every piece runs here, at its hand-over, and raises its failure from there.
  void Hand(std::function<void()> work);
  // Waits until the piece in hand is done; raises the failure, if there was one.
  void Finish();
  // Inside a catch block only: Finish, whose failure came first in the pieces' order,
  // else raises the exception being handled.
  [[noreturn]] void FinishAfterFailure();
  // Pieces done without failure so far; any thread.
  int Done() const { return done_.load(std::memory_order_acquire); }

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::function<void()> work_;  // the piece in hand, under mutex_
  bool pending_ = false;        // under mutex_
  bool closed_ = false;         // under mutex_
  bool inPlace_ = false;        // no thread: pieces run at their hand-over
  std::exception_ptr error_;    // the first failure, under mutex_
  std::atomic<int> done_{0};
  std::thread thread_;
};

}  // namespace tessaro
