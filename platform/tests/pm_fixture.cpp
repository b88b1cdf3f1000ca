/*
 * Gives a test its message queue, windows whose behaviour is a function held in a window word, and
 * helper threads that run jobs beside queues of their own. SetUp registers the window class, whose
 * procedure looks up the handler pointer for each message, so TearDown clears those pointers
 * before destroying the queue takes the windows with it. A helper thread and its caller share one
 * State: the job is stored under the lock, announced by a posted message and reported done through
 * the condition variable.
 */
#include "pm_fixture.h"

#include <condition_variable>
#include <mutex>
#include <thread>

MRESULT TestWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // A handler takes over completely: painting and the call to WinDefWindowProc are then its own
  // affair.
  if (auto* handler = static_cast<Handler*>(WinQueryWindowPtr(hwnd, kHandlerWord)))
    return (*handler)(hwnd, msg, mp1, mp2);
  if (msg == WM_PAINT) {
    RECTL update;
    HPS hps = InRgbMode(WinBeginPaint(hwnd, NULLHANDLE, &update));
    WinFillRect(hps, &update, static_cast<LONG>(WinQueryWindowULong(hwnd, kColorWord)));
    WinEndPaint(hps);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HPS InRgbMode(HPS hps) {
  EXPECT_TRUE(GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr));
  return hps;
}

// The 16 window bytes leave room for the handler pointer at offset 0 and the colour at offset 8.
void RegisterTestClass(HAB hab) { WinRegisterClass(hab, kTestClass, TestWindowProc, 0, 16); }

void PmTest::SetUp() {
  // Timers and double-clicks go by a clock only the test moves.
  pmtest::UseTestClock();
  pmtest::UseMachineFonts();
  hab = WinInitialize(0);
  hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_NE(hmq, NULLHANDLE);
  RegisterTestClass(hab);
  // The pointer back in the middle of the screen, where a process starts
  // with it: a test's first move or click makes the same messages whatever
  // an earlier test did last.
  pmtest::MoveMouse(HWND_DESKTOP, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) / 2,
                    WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) / 2);
  ASSERT_TRUE(pmtest::WaitIdle());
}

void PmTest::TearDown() {
  // The handlers' captures are gone with the test body.
  for (HWND h : handled_) WinSetWindowPtr(h, kHandlerWord, nullptr);
  EXPECT_TRUE(WinDestroyMsgQueue(hmq));
  EXPECT_TRUE(WinTerminate(hab));
}

HWND PmTest::Create(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG style, ULONG id, HWND owner) {
  return WinCreateWindow(parent, kTestClass, "", style, x, y, cx, cy, owner, HWND_TOP, id, nullptr, nullptr);
}

void PmTest::Handle(HWND hwnd, Handler handler) {
  // The vector owns handlers through unique_ptr, so when it grows the Handler itself stays put and
  // the address in the window word remains valid.
  handlers_.push_back(std::make_unique<Handler>(std::move(handler)));
  handled_.push_back(hwnd);
  WinSetWindowPtr(hwnd, kHandlerWord, handlers_.back().get());
}

struct QueueThread::State {
  std::mutex lock;
  std::condition_variable changed;
  std::function<void()> job;
  bool jobDone = false;
  bool ready = false;
  std::thread thread;
};

namespace {
constexpr ULONG kRunJob = WM_USER + 900;
}

QueueThread::QueueThread() : state_(std::make_unique<State>()) {
  State* s = state_.get();
  s->thread = std::thread([this, s] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    RegisterTestClass(hab);
    {
      std::lock_guard<std::mutex> guard(s->lock);
      hmq_ = hmq;
      s->ready = true;
    }
    s->changed.notify_all();
    QMSG m;
    while (WinGetMsg(hab, &m, NULLHANDLE, 0, 0)) {
      if (m.hwnd == NULLHANDLE && m.msg == kRunJob) {
        // The job runs outside the lock, so Finish can keep waking to pump its caller's queue
        // meanwhile.
        s->job();
        std::lock_guard<std::mutex> guard(s->lock);
        s->jobDone = true;
        s->changed.notify_all();
        continue;
      }
      WinDispatchMsg(hab, &m);
    }
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  });
  std::unique_lock<std::mutex> guard(s->lock);
  // The constructor returns only after hmq_ is set, so Start can post at once.
  s->changed.wait(guard, [s] { return s->ready; });
}

QueueThread::~QueueThread() {
  WinPostQueueMsg(hmq_, WM_QUIT, nullptr, nullptr);
  state_->thread.join();
}

void QueueThread::Start(std::function<void()> f) {
  State* s = state_.get();
  {
    std::lock_guard<std::mutex> guard(s->lock);
    // Job and cleared flag are in place before the post; an old jobDone would otherwise end the
    // next wait early.
    s->job = std::move(f);
    s->jobDone = false;
  }
  WinPostQueueMsg(hmq_, kRunJob, nullptr, nullptr);
}

void QueueThread::Finish() {
  State* s = state_.get();
  for (;;) {
    {
      std::unique_lock<std::mutex> guard(s->lock);
      // Waiting a millisecond at a time lets the caller's queue run in between, which a job that
      // sends messages to the caller's windows depends on.
      if (s->changed.wait_for(guard, std::chrono::milliseconds(1), [s] { return s->jobDone; })) return;
    }
    pmtest::WaitIdle(1);
  }
}

void QueueThread::Run(std::function<void()> f) {
  Start(std::move(f));
  State* s = state_.get();
  std::unique_lock<std::mutex> guard(s->lock);
  s->changed.wait(guard, [s] { return s->jobDone; });
}
