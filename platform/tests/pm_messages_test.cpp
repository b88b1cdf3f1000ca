// Queues and messages: order, cross-thread sends, WM_QUIT, window words.
#include "pm_fixture.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

constexpr ULONG kPing = WM_USER + 1;
constexpr ULONG kA = WM_USER + 2;
constexpr ULONG kB = WM_USER + 3;
constexpr ULONG kSent = WM_USER + 4;

using Messages = PmTest;
using CrossThread = PmTest;

TEST_F(CrossThread, QueueHandsOutSentThenPostedThenInputThenPaint) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 100, 100);
  pmtest::WaitIdle();
  QueueThread other;
  WinPostMsg(w, kA, nullptr, nullptr);
  WinPostMsg(w, kB, nullptr, nullptr);
  pmtest::MoveMouse(w, 10, 10);
  WinInvalidateRect(w, nullptr, FALSE);
  other.Start([w] { WinSendMsg(w, kSent, nullptr, nullptr); });
  ASSERT_TRUE(pmtest::WaitOtherThreadsIdle());

  pmtest::StartRecording();
  QMSG m;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(WinGetMsg(hab, &m, NULLHANDLE, 0, 0));
    WinDispatchMsg(hab, &m);
  }
  other.Finish();
  std::vector<pmtest::RecordedMessage> record = pmtest::StopRecording();
  std::erase_if(record, [](const pmtest::RecordedMessage& r) { return r.msg > WM_USER + 10; });
  constexpr unsigned kFields = pmtest::MF_HWND | pmtest::MF_POSTED;
  EXPECT_EQ(pmtest::CompareMessages(record, {{kSent, kFields, w, nullptr, nullptr, false},
                                             {kA, kFields, w, nullptr, nullptr, true},
                                             {kB, kFields, w, nullptr, nullptr, true},
                                             {WM_HITTEST, kFields, w, nullptr, nullptr, false},
                                             {WM_MOUSEMOVE, kFields, w, nullptr, nullptr, true},
                                             {WM_PAINT, kFields, w, nullptr, nullptr, true}}),
            "");
}

TEST_F(Messages, PaintIsNotQueuedAndComesAgainUntilValidated) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 50, 50);
  int paints = 0;
  Handle(w, [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // The first paint does not validate, the second does.
    if (++paints == 2) WinEndPaint(WinBeginPaint(hwnd, NULLHANDLE, nullptr));
    return nullptr;
  });
  WinInvalidateRect(w, nullptr, FALSE);
  WinInvalidateRect(w, nullptr, FALSE);  // two invalidations, still one area
  QMSG m;
  while (WinPeekMsg(hab, &m, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &m);
  EXPECT_EQ(paints, 2);
}

TEST_F(Messages, FiltersLeaveTheOtherMessagesWaiting) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 50, 50);
  HWND other = Create(HWND_DESKTOP, 100, 0, 50, 50);
  ASSERT_TRUE(pmtest::WaitIdle());
  WinPostMsg(w, kA, nullptr, nullptr);
  WinPostMsg(w, kB, nullptr, nullptr);
  pmtest::MoveMouse(w, 5, 5);
  QMSG m;
  struct Case {
    HWND hwnd;
    ULONG first, last, fl;
    ULONG expected;  // WM_NULL: nothing
  } const cases[] = {
      {NULLHANDLE, kB, kB, PM_REMOVE, kB},
      {NULLHANDLE, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE, WM_MOUSEMOVE},
      {NULLHANDLE, WM_PAINT, WM_PAINT, PM_REMOVE, WM_NULL},
      {other, 0, 0, PM_REMOVE, WM_NULL},
      {w, 0, 0, PM_REMOVE, kA},
      {NULLHANDLE, 0, 0, PM_REMOVE, WM_MOUSEMOVE},
      {NULLHANDLE, 0, 0, PM_REMOVE, WM_NULL},
  };
  for (const Case& c : cases) {
    BOOL got = WinPeekMsg(hab, &m, c.hwnd, c.first, c.last, c.fl);
    EXPECT_EQ(got ? m.msg : WM_NULL, c.expected) << c.first << " " << c.fl;
  }
}

// A queue holds as many posted messages as its creator asked for (ten when
// it asked for none); beyond that posting fails, while sent messages, input
// and WM_QUIT still come through.
TEST_F(Messages, FullQueueRefusesPostsButNotSendsInputOrQuit) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 50, 50);
  std::vector<ULONG> received;
  Handle(w, [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == kA || msg == kSent || msg == WM_BUTTON1DOWN) received.push_back(msg);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  });
  ASSERT_TRUE(pmtest::WaitIdle());
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(WinPostMsg(w, kA, nullptr, nullptr)) << i;
  EXPECT_FALSE(WinPostMsg(w, kA, nullptr, nullptr));
  EXPECT_FALSE(WinPostQueueMsg(hmq, kA, nullptr, nullptr));
  QueueThread other;
  other.Start([w] { WinSendMsg(w, kSent, nullptr, nullptr); });
  ASSERT_TRUE(pmtest::WaitOtherThreadsIdle());
  pmtest::Click(w, 5, 5);
  ASSERT_TRUE(pmtest::WaitIdle());
  other.Finish();
  EXPECT_EQ(received, (std::vector<ULONG>{kSent, kA, kA, kA, kA, kA, kA, kA, kA, kA, kA, WM_BUTTON1DOWN}));
  int refill = 0;
  while (refill < 20 && WinPostMsg(w, kA, nullptr, nullptr)) ++refill;
  EXPECT_EQ(refill, 10);
  EXPECT_TRUE(WinPostMsg(w, WM_QUIT, nullptr, nullptr));
  QMSG m;
  int before = 0;
  while (WinGetMsg(hab, &m, NULLHANDLE, 0, 0)) ++before;
  EXPECT_EQ(before, 10);

  // Another size, asked for by a thread of its own.
  std::vector<BOOL> posted;
  std::thread([&] {
    HMQ small = WinCreateMsgQueue(WinInitialize(0), 3);
    for (int i = 0; i < 4; ++i) posted.push_back(WinPostQueueMsg(small, kA, nullptr, nullptr));
  }).join();
  EXPECT_EQ(posted, (std::vector<BOOL>{TRUE, TRUE, TRUE, FALSE}));
}

TEST_F(Messages, QuitEndsGetMsgAfterWhatWasPostedBefore) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 10, 10, 0);
  WinPostMsg(w, kA, nullptr, nullptr);
  WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
  QMSG m;
  ASSERT_TRUE(WinGetMsg(hab, &m, NULLHANDLE, 0, 0));
  EXPECT_EQ(m.msg, kA);
  EXPECT_EQ(m.hwnd, w);
  EXPECT_FALSE(WinGetMsg(hab, &m, NULLHANDLE, 0, 0));
  EXPECT_EQ(m.msg, WM_QUIT);
}

TEST_F(CrossThread, SendToAnotherThreadRunsThereAndReturnsItsResult) {
  QueueThread other;
  HWND target = NULLHANDLE;
  std::thread::id procThread;
  Handler handler = [&](HWND, ULONG msg, MPARAM mp1, MPARAM) -> MRESULT {
    if (msg != kPing) return nullptr;
    procThread = std::this_thread::get_id();
    return MRFROMLONG(LONGFROMMP(mp1) * 2);
  };
  std::thread::id otherThread;
  other.Run([&] {
    otherThread = std::this_thread::get_id();
    target = Create(HWND_DESKTOP, 0, 0, 10, 10, 0);
    WinSetWindowPtr(target, kHandlerWord, &handler);
  });
  EXPECT_EQ(LONGFROMMR(WinSendMsg(target, kPing, MPFROMLONG(21), nullptr)), 42u);
  EXPECT_EQ(procThread, otherThread);
  EXPECT_EQ(WinQueryAnchorBlock(target) == hab, false);
  other.Run([&] { WinDestroyWindow(target); });
}

TEST_F(CrossThread, NestedSendsAcrossThreadsFinishInnermostFirst) {
  constexpr ULONG kX = WM_USER + 20, kY = WM_USER + 21, kZ = WM_USER + 22;
  QueueThread other;
  HWND mine = Create(HWND_DESKTOP, 0, 0, 1, 1, 0);
  HWND theirs = NULLHANDLE;
  std::vector<ULONG> finished;  // touched by one thread at a time: each waits for the next
  Handler there = [&](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    ULONG result = 0;
    if (msg == kX) result = LONGFROMMR(WinSendMsg(mine, kY, nullptr, nullptr)) + 1;
    if (msg == kZ) result = 3;
    finished.push_back(msg);
    return MRFROMLONG(result);
  };
  Handle(mine, [&](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    if (msg != kY) return nullptr;
    ULONG result = LONGFROMMR(WinSendMsg(theirs, kZ, nullptr, nullptr)) + 1;
    finished.push_back(msg);
    return MRFROMLONG(result);
  });
  other.Run([&] {
    theirs = Create(HWND_DESKTOP, 0, 0, 1, 1, 0);
    WinSetWindowPtr(theirs, kHandlerWord, &there);
  });
  EXPECT_EQ(LONGFROMMR(WinSendMsg(theirs, kX, nullptr, nullptr)), 5u);
  EXPECT_EQ(finished, (std::vector<ULONG>{kZ, kY, kX}));
  other.Run([&] { WinDestroyWindow(theirs); });
}

// Both threads send to each other's window at the same moment, many times.
// A waiting sender that did not run what is sent to it would hang here; the
// watchdog turns that into a failure.
TEST(CrossThreadSend, TwoThreadsSendingToEachOtherNeverDeadlock) {
  constexpr int kRounds = 300;
  std::atomic<HWND> windows[2] = {NULLHANDLE, NULLHANDLE};
  std::atomic<int> arrived{0};
  std::atomic<long> answered[2] = {0, 0};
  Handler answer = [](HWND, ULONG msg, MPARAM mp1, MPARAM) -> MRESULT {
    return msg == kPing ? MRFROMLONG(LONGFROMMP(mp1) + 1) : nullptr;
  };
  auto side = [&](int me) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    RegisterTestClass(hab);
    HWND mine = WinCreateWindow(HWND_DESKTOP, kTestClass, "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0,
                                nullptr, nullptr);
    WinSetWindowPtr(mine, kHandlerWord, &answer);
    windows[me] = mine;
    while (!windows[1 - me]) std::this_thread::yield();
    // Waiting for the other side runs the queue: its last send may still
    // be waiting for our answer.
    auto meet = [&](int count) {
      arrived.fetch_add(1);
      QMSG m;
      while (arrived.load() < count)
        if (WinPeekMsg(hab, &m, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &m);
    };
    for (int i = 0; i < kRounds; ++i) {
      meet(2 * (i + 1));
      answered[me] += LONGFROMMR(WinSendMsg(windows[1 - me], kPing, MPFROMLONG(i), nullptr)) == ULONG(i + 1);
    }
    meet(2 * kRounds + 2);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  };
  auto done = std::async(std::launch::async, [&] {
    std::thread a(side, 0), b(side, 1);
    a.join();
    b.join();
  });
  if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "threads sending to each other deadlocked";
    std::_Exit(1);
  }
  EXPECT_EQ(answered[0].load(), kRounds);
  EXPECT_EQ(answered[1].load(), kRounds);
}

// Two threads waiting for idle at the same time: each runs its own queue
// while it waits, so each takes the other for idle once that one's queue is
// dry, and both see the moment when everything is idle instead of waiting
// for each other until their time-outs.
TEST_F(CrossThread, TwoThreadsWaitingForIdleAtOnceBothGetThere) {
  constexpr LONG kTheirs = 0x405060;
  HWND mine = Create(HWND_DESKTOP, 0, 0, 20, 20);
  SetFill(mine, 0x102030);
  std::atomic<int> arrived{0};
  auto meet = [&](int count) {
    arrived.fetch_add(1);
    while (arrived.load() < count) std::this_thread::yield();
  };
  bool theyGotThere = false;
  std::thread other([&] {
    HAB otherHab = WinInitialize(0);
    HMQ otherHmq = WinCreateMsgQueue(otherHab, 0);
    RegisterTestClass(otherHab);
    SetFill(Create(HWND_DESKTOP, 40, 0, 20, 20), kTheirs);
    meet(2);
    theyGotThere = pmtest::WaitIdle();
    meet(4);  // their window stays until it was looked at
    WinDestroyMsgQueue(otherHmq);
    WinTerminate(otherHab);
  });
  meet(2);
  bool iGotThere = pmtest::WaitIdle();
  // Idle means their window is painted too: their queue ran dry.
  EXPECT_EQ(pmtest::ScreenPixel(50, 10), ULONG(kTheirs));
  meet(4);
  other.join();
  EXPECT_TRUE(iGotThere);
  EXPECT_TRUE(theyGotThere);
}

TEST_F(CrossThread, SendGivesZeroWithoutQueueOrWindow) {
  int calls = 0;
  HWND w = Create(HWND_DESKTOP, 0, 0, 10, 10, 0);
  Handle(w, [&](HWND, ULONG, MPARAM, MPARAM) -> MRESULT {
    ++calls;
    return MRFROMLONG(7);
  });
  ASSERT_EQ(LONGFROMMR(WinSendMsg(w, kPing, nullptr, nullptr)), 7u);

  MRESULT fromQueueless = MRFROMLONG(1);
  std::thread([&] { fromQueueless = WinSendMsg(w, kPing, nullptr, nullptr); }).join();
  EXPECT_EQ(fromQueueless, nullptr);

  WinDestroyWindow(w);
  calls = 0;
  EXPECT_EQ(WinSendMsg(w, kPing, nullptr, nullptr), nullptr);
  EXPECT_EQ(WinPostMsg(w, kPing, nullptr, nullptr), FALSE);
  EXPECT_EQ(calls, 0);
}

TEST_F(CrossThread, SendWaitingForAWindowThatDiesIsAnsweredWithZero) {
  int calls = 0;
  HWND w = Create(HWND_DESKTOP, 0, 0, 10, 10, 0);
  Handle(w, [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == kPing) ++calls;
    return msg == kPing ? MRFROMLONG(5) : WinDefWindowProc(hwnd, msg, mp1, mp2);
  });
  QueueThread other;
  MRESULT result = MRFROMLONG(1);
  other.Start([&] { result = WinSendMsg(w, kPing, nullptr, nullptr); });
  ASSERT_TRUE(pmtest::WaitOtherThreadsIdle());
  WinDestroyWindow(w);
  other.Finish();
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(calls, 0);
}

TEST_F(CrossThread, ThreadEndingWithoutCleanUpTakesItsWindows) {
  HWND left = NULLHANDLE;
  std::thread::id destroyedOn, workerId;
  Handler handler = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_DESTROY) destroyedOn = std::this_thread::get_id();
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  };
  std::thread([&] {
    workerId = std::this_thread::get_id();
    WinCreateMsgQueue(WinInitialize(0), 0);
    left = Create(HWND_DESKTOP, 0, 0, 10, 10);
    WinSetWindowPtr(left, kHandlerWord, &handler);
  }).join();
  EXPECT_EQ(destroyedOn, workerId);
  EXPECT_FALSE(WinIsWindow(hab, left));
  EXPECT_EQ(WinSendMsg(left, kPing, nullptr, nullptr), nullptr);
}

// The owner's thread is destroying the worker's window (waiting for its
// WM_DESTROY) when the worker ends: the window must not keep the queue that
// goes away (the sanitizer tree sees a use of it after it was freed).
TEST_F(CrossThread, EndingThreadLeavesNoWindowOnItsFreedQueue) {
  // Hidden: a window waiting for paint would keep this thread from idle.
  HWND owner = Create(HWND_DESKTOP, 0, 0, 10, 10, 0);
  std::atomic<HWND> owned{NULLHANDLE};
  std::thread worker([&] {
    HAB workerHab = WinInitialize(0);
    HMQ workerHmq = WinCreateMsgQueue(workerHab, 0);
    owned = Create(HWND_DESKTOP, 0, 0, 10, 10, 0, 0, owner);
    owned.notify_all();
    // Until the owner's thread waits for the answer to the WM_DESTROY.
    EXPECT_TRUE(pmtest::WaitOtherThreadsIdle());
    WinDestroyMsgQueue(workerHmq);
    WinTerminate(workerHab);
  });
  owned.wait(NULLHANDLE);
  EXPECT_TRUE(WinDestroyWindow(owner));
  worker.join();
  EXPECT_FALSE(WinIsWindow(hab, owned));
  EXPECT_FALSE(WinIsWindow(hab, owner));
}

// A worker that works a while before it makes its queue, as a thread that
// has just started does, is waited for: when WaitIdle returns, the box it
// went on to show is up.
TEST_F(CrossThread, WaitIdleWaitsForAThreadThatHasNoQueueYet) {
  std::atomic<ULONG> answer{0};
  std::thread worker([&] {
    volatile unsigned settling = 0;
    for (unsigned i = 0; i < 5000000; ++i) settling = settling + i;
    HAB workerHab = WinInitialize(0);
    HMQ workerHmq = WinCreateMsgQueue(workerHab, 0);
    answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Ready", "Worker", 0, MB_OK);
    WinDestroyMsgQueue(workerHmq);
    WinTerminate(workerHab);
  });
  EXPECT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(pmtest::OpenMessageBoxes().size(), 1u) << "WaitIdle returned before the worker had done its part";
  // Answered however late it came, so that the worker ends.
  while (pmtest::OpenMessageBoxes().empty()) pmtest::WaitIdle(10);
  pmtest::PressMessageBoxButton(pmtest::OpenMessageBoxes()[0].hwnd, "OK");
  worker.join();
  EXPECT_EQ(answer, MBID_OK);
}

TEST_F(CrossThread, WindowWordsHoldPointersWithinTheClassWords) {
  HWND w = Create(HWND_DESKTOP, 0, 0, 10, 10, 0);
  int object = 0;
  EXPECT_TRUE(WinSetWindowPtr(w, 8, &object));
  EXPECT_EQ(static_cast<int*>(WinQueryWindowPtr(w, 8)), &object);
  // 16 bytes of words: a pointer starting at 9 would reach past them.
  EXPECT_FALSE(WinSetWindowPtr(w, 9, &object));
  EXPECT_FALSE(WinSetWindowULong(w, 16, 1));
  EXPECT_EQ(WinQueryWindowULong(w, 16), 0u);
  void* fromOtherThread = nullptr;
  std::thread([&] { fromOtherThread = WinQueryWindowPtr(w, 8); }).join();
  EXPECT_EQ(fromOtherThread, &object);
}

TEST(CrossThreadQueues, OneQueuePerThread) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_NE(hmq, NULLHANDLE);
  EXPECT_EQ(WinCreateMsgQueue(hab, 0), NULLHANDLE);
  HMQ otherQueue = NULLHANDLE;
  std::thread([&] {
    HAB mine = WinInitialize(0);
    otherQueue = WinCreateMsgQueue(mine, 0);
    WinDestroyMsgQueue(otherQueue);
    WinTerminate(mine);
  }).join();
  EXPECT_NE(otherQueue, NULLHANDLE);
  EXPECT_NE(otherQueue, hmq);
  EXPECT_TRUE(WinDestroyMsgQueue(hmq));
  EXPECT_FALSE(WinDestroyMsgQueue(hmq));
  EXPECT_TRUE(WinTerminate(hab));
}

}  // namespace

namespace {

using Recording = PmTest;

TEST_F(Recording, RecordsNestingAndComparesRowsWithOptionalOnes) {
  HWND outer = Create(HWND_DESKTOP, 0, 0, 10, 10, 0);
  HWND inner = Create(HWND_DESKTOP, 0, 0, 10, 10, 0);
  Handle(outer, [&](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    if (msg == kA) WinSendMsg(inner, kB, MPFROMLONG(7), nullptr);
    return nullptr;
  });
  pmtest::StartRecording();
  WinSendMsg(outer, kA, nullptr, nullptr);
  std::vector<pmtest::RecordedMessage> record = pmtest::StopRecording();
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[0].depth, 0);
  EXPECT_EQ(record[1].depth, 1);

  using pmtest::MF_HWND, pmtest::MF_MP1, pmtest::MF_OPTIONAL;
  struct Case {
    const char* what;
    std::vector<pmtest::ExpectedMessage> rows;
    bool matches;
  } const cases[] = {
      {"exact", {{kA, MF_HWND, outer}, {kB, MF_HWND | MF_MP1, inner, MPFROMLONG(7)}}, true},
      {"optional row absent", {{kA}, {kSent, MF_OPTIONAL}, {kB}}, true},
      {"optional row present", {{kA, MF_OPTIONAL}, {kB}}, true},
      {"wrong parameter", {{kA}, {kB, MF_MP1, NULLHANDLE, MPFROMLONG(8)}}, false},
      {"wrong window", {{kA, MF_HWND, inner}, {kB}}, false},
      {"row missing", {{kA}, {kB}, {kSent}}, false},
      {"message unexpected", {{kA}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(pmtest::CompareMessages(record, c.rows).empty(), c.matches) << c.what;
}

}  // namespace
