// Object windows: the classic worker, a thread with a queue of its own and
// an invisible window under HWND_OBJECT that takes the work posted and sent
// to it and posts its answers back to its owner.
#include "pm_fixture.h"

#include <future>
#include <mutex>
#include <thread>

namespace {

constexpr ULONG WM_WORK = WM_USER + 1;    // posted: mp1 a number, ten times it is posted back as WM_DONE
constexpr ULONG WM_DONE = WM_USER + 2;    // to the owner: mp1 the result
constexpr ULONG WM_SQUARE = WM_USER + 3;  // sent: answers mp1 squared

class CrossThreadObjectWindow : public PmTest {
 protected:
  // What reached the object window, and on which thread.
  struct Received {
    ULONG msg;
    std::thread::id thread;
  };
  std::vector<Received> Seen() {
    std::lock_guard<std::mutex> guard(lock_);
    return seen_;
  }
  void See(ULONG msg) {
    std::lock_guard<std::mutex> guard(lock_);
    seen_.push_back({msg, std::this_thread::get_id()});
  }
  bool Saw(ULONG msg) {
    for (const Received& r : Seen())
      if (r.msg == msg) return true;
    return false;
  }

 private:
  std::mutex lock_;
  std::vector<Received> seen_;
};

TEST_F(CrossThreadObjectWindow, AWorkersObjectWindowTakesPostedAndSentWorkOnItsOwnThread) {
  HWND client = Create(HWND_DESKTOP, 0, 0, 0, 0, 0);
  std::vector<LONG> done;
  Handle(client, [&](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_DONE) done.push_back(LONG(LONGFROMMP(mp1)));
    return WinDefWindowProc(h, msg, mp1, mp2);
  });

  std::promise<std::pair<HWND, HAB>> made;
  std::thread::id workerThread;
  std::thread worker([&] {
    workerThread = std::this_thread::get_id();
    HAB workerHab = WinInitialize(0);
    HMQ workerHmq = WinCreateMsgQueue(workerHab, 0);
    RegisterTestClass(workerHab);
    HWND object = WinCreateWindow(HWND_OBJECT, kTestClass, "", WS_VISIBLE, 0, 0, 200, 200, client, HWND_TOP, 0,
                                  nullptr, nullptr);
    made.set_value({object, workerHab});
    QMSG m;
    while (WinGetMsg(workerHab, &m, NULLHANDLE, 0, 0)) WinDispatchMsg(workerHab, &m);
    // The queue takes its object window with it.
    WinDestroyMsgQueue(workerHmq);
    WinTerminate(workerHab);
  });
  auto [object, workerHab] = made.get_future().get();
  ASSERT_NE(object, NULLHANDLE);
  Handle(object, [&](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    See(msg);
    LONG n = LONG(LONGFROMMP(mp1));
    if (msg == WM_WORK) WinPostMsg(WinQueryWindow(h, QW_OWNER), WM_DONE, MPFROMLONG(ULONG(n * 10)), nullptr);
    if (msg == WM_SQUARE) return MRFROMLONG(ULONG(n * n));
    return WinDefWindowProc(h, msg, mp1, mp2);
  });

  EXPECT_EQ(WinQueryObjectWindow(HWND_DESKTOP), HWND(HWND_OBJECT));
  EXPECT_EQ(WinQueryWindow(object, QW_PARENT), HWND(HWND_OBJECT));
  EXPECT_EQ(WinQueryWindow(HWND_OBJECT, QW_TOP), object);
  EXPECT_EQ(WinQueryWindow(object, QW_OWNER), client);
  EXPECT_EQ(WinQueryAnchorBlock(object), workerHab);
  EXPECT_NE(workerHab, hab);

  for (ULONG n : {2, 3, 4}) EXPECT_TRUE(WinPostMsg(object, WM_WORK, MPFROMLONG(n), nullptr));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(done, (std::vector<LONG>{20, 30, 40}));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(object, WM_SQUARE, MPFROMLONG(7), nullptr)), 49u);
  std::vector<Received> work;
  for (const Received& r : Seen())
    if (r.msg == WM_WORK || r.msg == WM_SQUARE) work.push_back(r);
  ASSERT_EQ(work.size(), 4u);
  for (const Received& r : work) EXPECT_EQ(r.thread, workerThread) << r.msg;

  // Never shown or painted, whatever its style; no focus, capture or mouse
  // input, though the pointer is where it would be.
  EXPECT_FALSE(WinIsWindowVisible(object));
  WinInvalidateRect(object, nullptr, TRUE);
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, object));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), focus);
  EXPECT_FALSE(WinSetCapture(HWND_DESKTOP, object));
  pmtest::Click(HWND_DESKTOP, 50, 50);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_FALSE(Saw(WM_PAINT));
  EXPECT_FALSE(Saw(WM_BUTTON1DOWN));
  EXPECT_FALSE(Saw(WM_MOUSEMOVE));

  // The classic way to end the worker: WM_QUIT to its object window.
  EXPECT_TRUE(WinPostMsg(object, WM_QUIT, nullptr, nullptr));
  worker.join();
  EXPECT_TRUE(Saw(WM_DESTROY));
  EXPECT_EQ(Seen().back().thread, workerThread);
  EXPECT_FALSE(WinIsWindow(hab, object));
  EXPECT_EQ(WinQueryWindow(HWND_OBJECT, QW_TOP), NULLHANDLE);
}

}  // namespace
