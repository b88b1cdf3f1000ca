#include <process.h>

#include <alloca.h>
#include <pthread.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>

namespace {

using namespace std::chrono_literals;

struct Started {
  pthread_t thread;
  void* arglist;
  std::promise<void> ran;
  std::shared_future<void> leave;  // the threads stay until both are seen, so neither can reuse the other's id
};

void Record(void* p) {
  auto* started = static_cast<Started*>(p);
  started->thread = pthread_self();
  started->arglist = p;
  // Its own hold of the signal: the test's record may be gone once ran is set.
  std::shared_future<void> leave = started->leave;
  started->ran.set_value();
  leave.wait();
}

TEST(BeginThread, RunsTheFunctionWithItsArgumentOnANewThreadEachTime) {
  std::promise<void> leave;
  Started first, second;
  first.leave = second.leave = leave.get_future().share();
  int firstId = _beginthread(Record, nullptr, 0, &first);
  int secondId = _beginthread(Record, nullptr, 0, &second);
  bool bothRan = first.ran.get_future().wait_for(10s) == std::future_status::ready &&
                 second.ran.get_future().wait_for(10s) == std::future_status::ready;
  EXPECT_TRUE(bothRan);
  if (bothRan) {
    EXPECT_GE(firstId, 2);
    EXPECT_GT(secondId, firstId);
    EXPECT_EQ(first.arglist, &first);
    EXPECT_FALSE(pthread_equal(first.thread, pthread_self()));
    EXPECT_FALSE(pthread_equal(first.thread, second.thread));
  }
  leave.set_value();
}

TEST(BeginThread, WithoutAFunctionStartsNothing) { EXPECT_EQ(_beginthread(nullptr, nullptr, 0, nullptr), -1); }

// Signals as its thread ends, however it ends.
struct AtThreadExit {
  std::promise<void>* ended = nullptr;
  ~AtThreadExit() {
    if (ended) ended->set_value();
  }
};
thread_local AtThreadExit atThreadExit;

struct Ending {
  std::promise<void> ended;
  int reached = 0;
};

void EndHalfway(void* p) {
  auto* ending = static_cast<Ending*>(p);
  atThreadExit.ended = &ending->ended;
  ending->reached = 1;
  _endthread();
  ending->reached = 2;
}

TEST(BeginThread, EndthreadEndsTheThreadWhereItIsCalled) {
  Ending ending;
  ASSERT_GT(_beginthread(EndHalfway, nullptr, 0, &ending), 0);
  ASSERT_EQ(ending.ended.get_future().wait_for(10s), std::future_status::ready);
  EXPECT_EQ(ending.reached, 1);
}

struct StackUse {
  size_t bytes;
  std::promise<void> done;
};

void UseStack(void* p) {
  auto* use = static_cast<StackUse*>(p);
  void* room = alloca(use->bytes);
  std::memset(room, 0x5A, use->bytes);
  use->done.set_value();
}

TEST(BeginThread, StackHasTheSizeAskedForAndNeverLessThanTheDefault) {
  struct Case {
    unsigned stackSize;
    size_t used;
  };
  // Sizes as the original system's programs gave them, and one beyond the
  // default of 8 MiB.
  const Case cases[] = {{0, 512 * 1024}, {4096, 512 * 1024}, {32768, 1024 * 1024}, {32u << 20, 24u << 20}};
  for (const Case& c : cases) {
    StackUse use{c.used, {}};
    ASSERT_GT(_beginthread(UseStack, nullptr, c.stackSize, &use), 0) << c.stackSize;
    EXPECT_EQ(use.done.get_future().wait_for(10s), std::future_status::ready) << c.stackSize;
  }
}

}  // namespace
