// Timers fire at their rate on the clock the test moves, end with their
// window, and come to a queue of their own when started without a window.
#include "pm_fixture.h"

#include <atomic>

namespace {

class Timers : public PmTest {
 protected:
  // A window that notes the id of every WM_TIMER with the clock's time.
  HWND MakeTicking() {
    HWND w = Create(HWND_DESKTOP, 0, 0, 10, 10);
    Handle(w, [this](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg == WM_TIMER) ticks.push_back({USHORT(SHORT1FROMMP(mp1)), Elapsed()});
      return WinDefWindowProc(h, msg, mp1, mp2);
    });
    start = ClockNow();
    return w;
  }
  // The clock as the messages of the queue see it.
  ULONG ClockNow() {
    WinPostQueueMsg(hmq, WM_USER, nullptr, nullptr);
    QMSG m{};
    WinPeekMsg(hab, &m, NULLHANDLE, WM_USER, WM_USER, PM_REMOVE);
    return m.time;
  }
  ULONG Elapsed() { return ClockNow() - start; }

  struct Tick {
    USHORT id;
    ULONG at;
    bool operator==(const Tick&) const = default;
  };
  std::vector<Tick> ticks;
  ULONG start = 0;
};

TEST_F(Timers, ATimerFiresAtItsRateAsTheClockMoves) {
  HWND w = MakeTicking();
  ASSERT_EQ(WinStartTimer(hab, w, 5, 100), 5u);
  ASSERT_TRUE(pmtest::AdvanceClock(99));
  EXPECT_TRUE(ticks.empty()) << "not before its time";
  ASSERT_TRUE(pmtest::AdvanceClock(1));
  EXPECT_EQ(ticks, (std::vector<Tick>{{5, 100}}));
  ticks.clear();
  ASSERT_TRUE(pmtest::AdvanceClock(1000));
  ASSERT_EQ(ticks.size(), 10u) << "one a tenth of a second";
  for (size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], (Tick{5, ULONG(200 + 100 * i)}));

  ticks.clear();
  EXPECT_TRUE(WinStopTimer(hab, w, 5));
  ASSERT_TRUE(pmtest::AdvanceClock(1000));
  EXPECT_TRUE(ticks.empty());
  EXPECT_FALSE(WinStopTimer(hab, w, 5)) << "stopped already";
}

TEST_F(Timers, TimersOfAWindowInterleaveAndStartingAgainStartsAfresh) {
  HWND w = MakeTicking();
  WinStartTimer(hab, w, 1, 30);
  WinStartTimer(hab, w, 2, 50);
  ASSERT_TRUE(pmtest::AdvanceClock(100));
  EXPECT_EQ(ticks, (std::vector<Tick>{{1, 30}, {2, 50}, {1, 60}, {1, 90}, {2, 100}}));
  ticks.clear();
  // Timer 2 started again at 100 with a new rate goes from then on; at 120
  // both are due, the one due first in line first.
  WinStartTimer(hab, w, 2, 10);
  ASSERT_TRUE(pmtest::AdvanceClock(25));
  EXPECT_EQ(ticks, (std::vector<Tick>{{2, 110}, {1, 120}, {2, 120}}));
}

TEST_F(Timers, AWindowsTimersEndWithItAndBadRequestsAreRefused) {
  HWND w = MakeTicking();
  HWND other = MakeTicking();
  WinStartTimer(hab, w, 1, 10);
  WinStartTimer(hab, other, 1, 10);
  WinDestroyWindow(w);
  ASSERT_TRUE(pmtest::AdvanceClock(10));
  EXPECT_EQ(ticks.size(), 1u) << "only the window still there";
  EXPECT_FALSE(WinStopTimer(hab, w, 1));
  EXPECT_EQ(WinStartTimer(hab, w, 1, 10), 0u) << "a window that is gone";
  EXPECT_EQ(WinStartTimer(hab, other, 0, 10), 0u) << "id 0";
  EXPECT_EQ(WinStartTimer(hab, other, 0x10000, 10), 0u) << "an id WM_TIMER cannot carry";
}

TEST_F(Timers, ATimerWithoutAWindowComesToItsThreadsQueue) {
  // The worker's own loop sees the WM_TIMER with no window; the test moves
  // the clock once the worker waits.
  QueueThread worker;
  std::atomic<ULONG> first{0}, second{0}, received{0};
  worker.Start([&] {
    HAB own = WinQueryAnchorBlock(HWND_DESKTOP);
    first = WinStartTimer(own, NULLHANDLE, 0, 40);
    second = WinStartTimer(own, NULLHANDLE, 0, 40);
    QMSG m;
    while (WinGetMsg(own, &m, NULLHANDLE, 0, 0))
      if (m.msg == WM_TIMER && m.hwnd == NULLHANDLE) {
        received = SHORT1FROMMP(m.mp1);
        break;
      }
    WinStopTimer(own, NULLHANDLE, first);
    WinStopTimer(own, NULLHANDLE, second);
  });
  ASSERT_TRUE(pmtest::WaitOtherThreadsIdle());
  ASSERT_TRUE(pmtest::AdvanceClock(40));
  worker.Finish();
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second) << "each its own id";
  EXPECT_EQ(received, first) << "the one started first is due first";
}

// A timer is no posted message: a queue full of posts still starts it,
// hands out its WM_TIMER and takes posts again once they are read.
TEST_F(Timers, ATimerNeitherNeedsNorTakesRoomInTheQueue) {
  HWND w = MakeTicking();
  int posted = 0;
  while (posted < 5000 && WinPostMsg(w, WM_USER, nullptr, nullptr)) ++posted;
  EXPECT_EQ(WinStartTimer(hab, w, 3, 10), 3u);
  ASSERT_TRUE(pmtest::AdvanceClock(30));
  EXPECT_EQ(ticks.size(), 3u);
  EXPECT_TRUE(WinPostMsg(w, WM_USER, nullptr, nullptr)) << "the posts were read; " << posted << " went in";
}

// The text cursor of an empty entry field and MLE: the only black pixels
// they show.
TEST_F(Timers, TheTextCursorBlinksWhileTheControlHasTheFocus) {
  const ULONG rate = WinQuerySysValue(HWND_DESKTOP, SV_CURSORRATE);
  struct Case {
    PCSZ cls;
    ULONG style;
  } cases[] = {{WC_ENTRYFIELD, ES_MARGIN}, {WC_MLE, MLS_BORDER}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls == WC_MLE ? "MLE" : "entry field");
    HWND other = Create(HWND_DESKTOP, 300, 0, 10, 10);
    HWND control = WinCreateWindow(HWND_DESKTOP, c.cls, "", WS_VISIBLE | c.style, 20, 20, 120, 60, NULLHANDLE, HWND_TOP,
                                   1, nullptr, nullptr);
    RECTL r;
    WinQueryWindowRect(control, &r);  // the entry field's margin lies round the rectangle asked for
    auto cursorShown = [&] {
      EXPECT_TRUE(pmtest::WaitIdle());
      for (LONG y = 0; y < r.yTop; ++y)
        for (LONG x = 0; x < r.xRight; ++x)
          if (pmtest::WindowPixel(control, x, y) == 0) return true;
      return false;
    };
    ASSERT_FALSE(cursorShown()) << "without the focus";
    WinSetFocus(HWND_DESKTOP, control);
    EXPECT_TRUE(cursorShown());
    ASSERT_TRUE(pmtest::AdvanceClock(rate - 1));
    EXPECT_TRUE(cursorShown());
    ASSERT_TRUE(pmtest::AdvanceClock(1));
    EXPECT_FALSE(cursorShown()) << "hidden after the cursor rate";
    ASSERT_TRUE(pmtest::AdvanceClock(rate));
    EXPECT_TRUE(cursorShown()) << "and shown again";
    ASSERT_TRUE(pmtest::AdvanceClock(rate));
    ASSERT_FALSE(cursorShown());
    pmtest::PressKey(VK_END);
    EXPECT_TRUE(cursorShown()) << "at once where the person works";
    ASSERT_TRUE(pmtest::AdvanceClock(rate - 1));
    EXPECT_TRUE(cursorShown()) << "for a whole period";
    WinSetFocus(HWND_DESKTOP, other);
    EXPECT_FALSE(cursorShown());
    EXPECT_FALSE(WinStopTimer(hab, control, TID_CURSOR)) << "its timer ended with the focus";
    WinDestroyWindow(control);
    WinDestroyWindow(other);
  }
}

}  // namespace
