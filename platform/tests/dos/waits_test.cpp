// Waits for several event semaphores, and timers that post them.
#include <platform/dos.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Googletest builds a new fixture object for each test, so no post carries over from one test to
// the next.
class Events : public ::testing::Test {
 protected:
  void SetUp() override {
    for (HEV& hev : hev_) ASSERT_EQ(DosCreateEventSem(nullptr, &hev, 0, FALSE), NO_ERROR);
  }
  void TearDown() override {
    for (HEV hev : hev_) DosCloseEventSem(hev);
  }
  // The user values tell which event ended a wait: 12 stands for hev_[2]. The caller closes the
  // handle. A failed create is reported with EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  HMUX Mux(ULONG kind) {
    SEMRECORD records[] = {{hev_[0], 10}, {hev_[1], 11}, {hev_[2], 12}};
    HMUX mux = NULLHANDLE;
    EXPECT_EQ(DosCreateMuxWaitSem(nullptr, &mux, 3, records, kind), NO_ERROR);
    return mux;
  }
  HEV hev_[3] = {};
};

// The tests whose threads the thread sanitizer follows.
using CrossThreadEvents = Events;

TEST_F(Events, AWaitForAnyReportsThePostedOnesUserValue) {
  HMUX mux = Mux(DCMW_WAIT_ANY);
  ULONG user = 0;
  // A timeout of 0 polls: the state is reported at once without blocking.
  EXPECT_EQ(DosWaitMuxWaitSem(mux, 0, &user), ERROR_TIMEOUT);
  DosPostEventSem(hev_[2]);
  EXPECT_EQ(DosWaitMuxWaitSem(mux, 0, &user), NO_ERROR);
  EXPECT_EQ(user, 12u);
  // The earlier wait did not reset hev_[2], so two events are posted now. List order decides
  // between them, not the order of posting.
  DosPostEventSem(hev_[1]);
  EXPECT_EQ(DosWaitMuxWaitSem(mux, 0, &user), NO_ERROR);
  EXPECT_EQ(user, 11u);  // the first in the list of those posted
  EXPECT_EQ(DosCloseMuxWaitSem(mux), NO_ERROR);
  EXPECT_EQ(DosWaitMuxWaitSem(mux, 0, &user), ERROR_INVALID_HANDLE);
}

TEST_F(Events, AWaitForAllNeedsEveryEventPosted) {
  HMUX mux = Mux(DCMW_WAIT_ALL);
  // Starts at 99 so that the 0 checked at the end must come from the successful wait, which has no
  // single event to name.
  ULONG user = 99;
  DosPostEventSem(hev_[0]);
  DosPostEventSem(hev_[2]);
  // Two of the three are posted, which would satisfy a wait for any but not this one.
  EXPECT_EQ(DosWaitMuxWaitSem(mux, 20, &user), ERROR_TIMEOUT);
  DosPostEventSem(hev_[1]);
  EXPECT_EQ(DosWaitMuxWaitSem(mux, 0, &user), NO_ERROR);
  EXPECT_EQ(user, 0u);
  DosCloseMuxWaitSem(mux);
}

TEST_F(CrossThreadEvents, AWaitingMuxWakesWhenAnotherThreadPosts) {
  HMUX mux = Mux(DCMW_WAIT_ANY);
  // The delay normally lets the main thread block first. Should the post come earlier, the wait
  // still succeeds, because the event stays posted.
  std::thread poster([&] {
    DosSleep(20);
    DosPostEventSem(hev_[1]);
  });
  ULONG user = 0;
  EXPECT_EQ(DosWaitMuxWaitSem(mux, SEM_INDEFINITE_WAIT, &user), NO_ERROR);
  EXPECT_EQ(user, 11u);
  // The thread uses an event that TearDown closes, so it must be finished before the test returns.
  poster.join();
  DosCloseMuxWaitSem(mux);
}

TEST_F(Events, MuxListsAreCheckedAndNamed) {
  HMTX mutex = NULLHANDLE;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &mutex, 0, FALSE), NO_ERROR);
  HMUX mux = NULLHANDLE, opened = NULLHANDLE;
  // Cases that pass a count of 1 read only the first record, so the duplicate matters only where
  // the count is 2.
  SEMRECORD twice[] = {{hev_[0], 1}, {hev_[0], 2}};
  SEMRECORD withMutex[] = {{hev_[0], 1}, {mutex, 2}};
  SEMRECORD unknown[] = {{0xDEAD, 1}};
  // These records also repeat one handle, so the expected error shows that the count is checked
  // before duplicates.
  std::vector<SEMRECORD> many(65, SEMRECORD{hev_[0], 0});
  struct {
    const char* what;
    APIRET rc;
    APIRET expected;
  } cases[] = {
      {"no handle", DosCreateMuxWaitSem(nullptr, nullptr, 1, twice, DCMW_WAIT_ANY), ERROR_INVALID_PARAMETER},
      {"no records", DosCreateMuxWaitSem(nullptr, &mux, 1, nullptr, DCMW_WAIT_ANY), ERROR_INVALID_PARAMETER},
      {"neither any nor all", DosCreateMuxWaitSem(nullptr, &mux, 1, twice, 0), ERROR_INVALID_PARAMETER},
      {"both any and all", DosCreateMuxWaitSem(nullptr, &mux, 1, twice, DCMW_WAIT_ANY | DCMW_WAIT_ALL),
       ERROR_INVALID_PARAMETER},
      {"an event twice", DosCreateMuxWaitSem(nullptr, &mux, 2, twice, DCMW_WAIT_ANY), ERROR_DUPLICATE_HANDLE},
      {"a mutex", DosCreateMuxWaitSem(nullptr, &mux, 2, withMutex, DCMW_WAIT_ANY), ERROR_WRONG_TYPE},
      {"an unknown handle", DosCreateMuxWaitSem(nullptr, &mux, 1, unknown, DCMW_WAIT_ANY), ERROR_INVALID_HANDLE},
      {"too many", DosCreateMuxWaitSem(nullptr, &mux, 65, many.data(), DCMW_WAIT_ANY), ERROR_TOO_MANY_SEMAPHORES},
      {"a bad name", DosCreateMuxWaitSem("\\QUEUES\\X", &mux, 1, twice, DCMW_WAIT_ANY), ERROR_INVALID_NAME},
      {"an unknown name", DosOpenMuxWaitSem("\\SEM32\\NOMUX", &opened), ERROR_SEM_NOT_FOUND},
      {"close an unknown mux", DosCloseMuxWaitSem(0xDEAD), ERROR_INVALID_HANDLE},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rc, c.expected) << c.what;

  // An empty list may be created, and needs no records pointer, whereas a count of 1 with a null
  // pointer is refused above.
  ASSERT_EQ(DosCreateMuxWaitSem("\\SEM32\\MyMux", &mux, 0, nullptr, DCMW_WAIT_ANY), NO_ERROR);
  ULONG user = 0;
  EXPECT_EQ(DosWaitMuxWaitSem(mux, 0, &user), ERROR_EMPTY_MUXWAIT);
  // Names are compared without regard to case, so this one collides with the mux just made.
  EXPECT_EQ(DosCreateMuxWaitSem("\\sem32\\mymux", &opened, 0, nullptr, DCMW_WAIT_ANY), ERROR_DUPLICATE_NAME);
  ASSERT_EQ(DosOpenMuxWaitSem("\\SEM32\\MYMUX", &opened), NO_ERROR);
  // Opening by name yields the same handle and counts as a further open. Two closes are therefore
  // needed, and a third finds the handle gone.
  EXPECT_EQ(opened, mux);
  EXPECT_EQ(DosCloseMuxWaitSem(mux), NO_ERROR);
  EXPECT_EQ(DosCloseMuxWaitSem(opened), NO_ERROR);  // the second open
  EXPECT_EQ(DosCloseMuxWaitSem(mux), ERROR_INVALID_HANDLE);
  DosCloseMutexSem(mutex);
}

TEST_F(CrossThreadEvents, TimersPostTheirEvent) {
  HTIMER once = NULLHANDLE, repeating = NULLHANDLE;
  ASSERT_EQ(DosAsyncTimer(10, hev_[0], &once), NO_ERROR);
  ASSERT_EQ(DosStartTimer(5, hev_[1], &repeating), NO_ERROR);
  // The 5000 ms limit only bounds a failing run; the timer is due after 10 ms.
  EXPECT_EQ(DosWaitEventSem(hev_[0], 5000), NO_ERROR);
  // The repeating one keeps posting; each wait after a reset sees a new post.
  ULONG count = 0;
  // The reset clears earlier posts, so each successful wait proves that the timer fired again.
  for (int i = 0; i < 3; ++i) {
    DosResetEventSem(hev_[1], &count);
    EXPECT_EQ(DosWaitEventSem(hev_[1], 5000), NO_ERROR);
  }
  EXPECT_EQ(DosStopTimer(repeating), NO_ERROR);
  EXPECT_EQ(DosStopTimer(repeating), ERROR_TS_HANDLE);
  DosSleep(20);  // a post in flight lands
  DosResetEventSem(hev_[1], &count);
  // Six periods of the 5 ms timer, long enough for a timer still running to show up in the count.
  DosSleep(30);
  EXPECT_EQ(DosQueryEventSem(hev_[1], &count), NO_ERROR);
  EXPECT_EQ(count, 0u);  // stopped
  // The reset hands back the number of posts since the last one. This event has not been reset
  // before, so the count covers the whole test.
  DosResetEventSem(hev_[0], &count);
  EXPECT_EQ(count, 1u);  // the one-shot timer posted once
  EXPECT_EQ(DosStopTimer(once), ERROR_TS_HANDLE);  // and is gone

  HTIMER bad = NULLHANDLE;
  // An unknown event is refused when the timer is started, not when it falls due.
  EXPECT_EQ(DosAsyncTimer(10, 0xDEAD, &bad), ERROR_TS_SEMHANDLE);
  EXPECT_EQ(DosStartTimer(10, hev_[0], nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosStartTimer(0, hev_[0], &bad), ERROR_INVALID_PARAMETER);
}

}  // namespace
