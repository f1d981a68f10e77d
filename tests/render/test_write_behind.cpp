// Work handed to the writer behind the drawing: done in order, one piece at a time,
// and the first failure raised on the handing thread with nothing run after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "render/write_behind.h"

namespace tessaro {
namespace {

// A piece that takes a while, so the hand-over that follows has to wait for it.
void Slowly() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

TEST(WriteBehind, PiecesRunInOrderOneAtATime) {
  std::mutex mutex;
  std::vector<int> order;
  std::atomic<int> running{0}, most{0};
  TWriteBehind writer;
  for (int i = 0; i < 20; ++i)
    writer.Hand([&, i] {
      most = std::max(most.load(), ++running);
      if (i % 3 == 0) Slowly();
      {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(i);
      }
      --running;
    });
  writer.Finish();
  ASSERT_EQ(order.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[std::size_t(i)], i);
  EXPECT_EQ(most.load(), 1);
  EXPECT_EQ(writer.Done(), 20);
}

// What a piece reads stays the caller's until the next hand-over returns: a page
// buffer reused for the next page must not be written while the last is still read.
TEST(WriteBehind, AHandOverWaitsForThePieceBefore) {
  TWriteBehind writer;
  std::string buffer = "page 1";
  std::string written;
  writer.Hand([&] {
    Slowly();
    written = buffer;
  });
  writer.Hand([] {});  // returns only once page 1 is written
  buffer = "page 2";
  writer.Finish();
  EXPECT_EQ(written, "page 1");
}

TEST(WriteBehind, TheFirstFailureIsRaisedAndNothingRunsAfterIt) {
  for (const int failing : {0, 2, 4}) {
    SCOPED_TRACE("piece " + std::to_string(failing) + " fails");
    std::vector<int> ran;
    TWriteBehind writer;
    int handed = 0;
    std::string raised;
    try {
      for (; handed < 6; ++handed)
        writer.Hand([&ran, failing, i = handed] {
          if (i == failing) throw std::runtime_error("disk full at " + std::to_string(i));
          ran.push_back(i);
        });
      writer.Finish();
    } catch (const std::runtime_error& e) {
      raised = e.what();
    }
    EXPECT_EQ(raised, "disk full at " + std::to_string(failing));
    // Raised at the hand-over after the failing piece (or at Finish): no later piece
    // was handed over, and the failure stays for every later call.
    EXPECT_EQ(handed, failing + 1);
    EXPECT_EQ(int(ran.size()), failing);
    EXPECT_EQ(writer.Done(), failing);
    EXPECT_THROW(writer.Finish(), std::runtime_error);
  }
}

// A failure of the drawing while a page is written: the written page's failure came
// first and is raised; without one, the drawing's own.
TEST(WriteBehind, AfterAFailureTheEarlierFailureWins) {
  auto run = [](bool writeFails) {
    TWriteBehind writer;
    try {
      writer.Hand([writeFails] {
        Slowly();
        if (writeFails) throw std::runtime_error("write");
      });
      throw std::logic_error("draw");
    } catch (...) {
      try {
        writer.FinishAfterFailure();
      } catch (const std::exception& e) {
        return std::string(e.what());
      }
    }
    return std::string();
  };
  EXPECT_EQ(run(true), "write");
  EXPECT_EQ(run(false), "draw");
}

TEST(WriteBehind, TheEndWaitsForThePieceInHand) {
  std::atomic<bool> done{false};
  {
    TWriteBehind writer;
    writer.Hand([&] {
      Slowly();
      done = true;
    });
  }
  EXPECT_TRUE(done.load());
}

}  // namespace
}  // namespace tessaro
