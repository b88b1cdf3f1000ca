// The scroll bar reports clicks and drags to its owner and shows the
// position the owner gives it.
#include "pm_fixture.h"

#include <algorithm>

namespace {

struct Scroll {
  ULONG msg;
  USHORT position;
  USHORT command;
  bool operator==(const Scroll&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Scroll& s) {
  return out << "{0x" << std::hex << s.msg << std::dec << ", " << s.position << ", " << s.command << "}";
}

class ScrollBarTest : public PmTest {
 protected:
  // A 16 by 200 bar at the right of its owner, range 0 to 10, a fifth shown.
  void Make(ULONG style) {
    owner = Create(HWND_DESKTOP, 100, 100, 300, 220);
    Handle(owner, [this](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
        EXPECT_EQ(SHORT1FROMMP(mp1), 7);
        seen.push_back({msg, USHORT(SHORT1FROMMP(mp2)), USHORT(SHORT2FROMMP(mp2))});
        // An owner that scrolls by pages of 3 when asked to follow.
        if (follow && SHORT2FROMMP(mp2) == SB_PAGEDOWN)
          WinSendMsg(bar, SBM_SETPOS, MPFROMLONG(SHORT1FROMMP(mp2) + 3), nullptr);
      }
      return WinDefWindowProc(h, msg, mp1, mp2);
    });
    bool vertical = style & SBS_VERT;
    bar = WinCreateWindow(owner, WC_SCROLLBAR, "", WS_VISIBLE | style, vertical ? 284 : 0, vertical ? 10 : 0,
                          vertical ? 16 : 200, vertical ? 200 : 16, owner, HWND_TOP, 7, nullptr, nullptr);
    ASSERT_NE(bar, NULLHANDLE);
    WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMLONG(0), MPFROM2SHORT(0, 10));
    WinSendMsg(bar, SBM_SETTHUMBSIZE, MPFROM2SHORT(3, 15), nullptr);
    ASSERT_TRUE(pmtest::WaitIdle());
  }
  HWND owner = NULLHANDLE;
  HWND bar = NULLHANDLE;
  std::vector<Scroll> seen;
  bool follow = false;
};

TEST_F(ScrollBarTest, ClicksReportLinesAndPagesWithoutMovingTheSlider) {
  Make(SBS_VERT);
  WinSendMsg(bar, SBM_SETPOS, MPFROMLONG(5), nullptr);
  // Vertical: the start (up) is at the top. The slider (33 of 168 shaft
  // pixels) lies in the middle of the shaft at position 5.
  struct Case {
    LONG y;
    USHORT command;
  } cases[] = {{195, SB_LINEUP}, {3, SB_LINEDOWN}, {150, SB_PAGEUP}, {40, SB_PAGEDOWN}};
  for (const Case& c : cases) {
    seen.clear();
    pmtest::Click(bar, 8, c.y);
    ASSERT_TRUE(pmtest::WaitIdle());
    EXPECT_EQ(seen, (std::vector<Scroll>{{WM_VSCROLL, 5, c.command}, {WM_VSCROLL, 5, SB_ENDSCROLL}})) << c.y;
  }
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bar, SBM_QUERYPOS, nullptr, nullptr)), 5u);
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsWhileThePointerStaysOnIt) {
  Make(SBS_VERT);
  const ULONG first = WinQuerySysValue(HWND_DESKTOP, SV_FIRSTSCROLLRATE);
  const ULONG rate = WinQuerySysValue(HWND_DESKTOP, SV_SCROLLRATE);
  auto lines = [&] { return std::count(seen.begin(), seen.end(), Scroll{WM_VSCROLL, 0, SB_LINEDOWN}); };
  // The top left of the down arrow's bevel, inside its frame.
  auto arrowBevel = [&] { return pmtest::WindowPixel(bar, 1, 14); };
  EXPECT_EQ(arrowBevel(), 0xFFFFFFu) << "raised";
  pmtest::PressButton1(bar, 8, 3);  // the down arrow
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(lines(), 1);
  EXPECT_EQ(arrowBevel(), 0x6E6B66u) << "pressed while held";
  ASSERT_TRUE(pmtest::AdvanceClock(first - 1));
  EXPECT_EQ(lines(), 1) << "a pause before it repeats";
  ASSERT_TRUE(pmtest::AdvanceClock(1 + 2 * rate));
  EXPECT_EQ(lines(), 4);
  pmtest::MoveMouse(bar, 30, 100);  // off the arrow, still held
  ASSERT_TRUE(pmtest::AdvanceClock(4 * rate));
  EXPECT_EQ(lines(), 4) << "not while the pointer is elsewhere";
  pmtest::MoveMouse(bar, 8, 5);
  ASSERT_TRUE(pmtest::AdvanceClock(rate));
  EXPECT_EQ(lines(), 5) << "again once it is back";
  pmtest::ReleaseButton1(bar, 8, 5);
  ASSERT_TRUE(pmtest::AdvanceClock(10 * rate));
  EXPECT_EQ(lines(), 5);
  EXPECT_EQ(arrowBevel(), 0xFFFFFFu);
  EXPECT_EQ(seen.back(), (Scroll{WM_VSCROLL, 0, SB_ENDSCROLL}));
  EXPECT_FALSE(WinStopTimer(hab, bar, TID_SCROLL)) << "its timer ended with the press";
}

TEST_F(ScrollBarTest, AHeldShaftPagesUntilTheSliderReachesThePointer) {
  Make(SBS_VERT);
  follow = true;
  // Near the bottom of the shaft: the slider (33 of 168 pixels) covers it
  // from position 9 on.
  pmtest::PressButton1(bar, 8, 40);
  ASSERT_TRUE(pmtest::AdvanceClock(2000));
  EXPECT_EQ(seen, (std::vector<Scroll>{{WM_VSCROLL, 0, SB_PAGEDOWN}, {WM_VSCROLL, 3, SB_PAGEDOWN},
                                       {WM_VSCROLL, 6, SB_PAGEDOWN}}));
  pmtest::ReleaseButton1(bar, 8, 40);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bar, SBM_QUERYPOS, nullptr, nullptr)), 9u);
}

TEST_F(ScrollBarTest, DraggingTheSliderTracksAndEndsWithItsPosition) {
  Make(SBS_HORZ);
  pmtest::PressButton1(bar, 20, 8);  // on the slider, at the start
  pmtest::MoveMouse(bar, 60, 8);
  ASSERT_TRUE(pmtest::WaitIdle());
  pmtest::MoveMouse(bar, 400, 30);  // far past the end: the last position
  ASSERT_TRUE(pmtest::WaitIdle());
  pmtest::ReleaseButton1(bar, 400, 30);
  ASSERT_TRUE(pmtest::WaitIdle());
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].command, SB_SLIDERTRACK);
  EXPECT_GT(seen[0].position, 0);
  EXPECT_LT(seen[0].position, 10);
  EXPECT_EQ(seen[1], (Scroll{WM_HSCROLL, 10, SB_SLIDERTRACK}));
  EXPECT_EQ(seen[2], (Scroll{WM_HSCROLL, 10, SB_SLIDERPOSITION}));
  EXPECT_EQ(seen[3], (Scroll{WM_HSCROLL, 0, SB_ENDSCROLL}));  // the owner has not moved it
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(ScrollBarTest, PositionIsKeptInsideTheRangeAndDrawn) {
  Make(SBS_HORZ);
  const uint32_t shaft = pmtest::WindowPixel(bar, 100, 8);
  WinSendMsg(bar, SBM_SETPOS, MPFROMLONG(99), nullptr);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bar, SBM_QUERYPOS, nullptr, nullptr)), 10u);
  WinSendMsg(bar, SBM_SETPOS, MPFROMLONG(USHORT(-4)), nullptr);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bar, SBM_QUERYPOS, nullptr, nullptr)), 0u);
  MRESULT range = WinSendMsg(bar, SBM_QUERYRANGE, nullptr, nullptr);
  EXPECT_EQ(SHORT1FROMMR(range), 0);
  EXPECT_EQ(SHORT2FROMMR(range), 10);
  // The slider's frame is dark: at the start it lies over x 16 to 48.
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(pmtest::WindowPixel(bar, 16, 8), 0x404040u);
  WinSendMsg(bar, SBM_SETPOS, MPFROMLONG(10), nullptr);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(pmtest::WindowPixel(bar, 16, 8), shaft);
  EXPECT_EQ(pmtest::WindowPixel(bar, 183, 8), 0x404040u);  // its last column, before the end arrow
}

}  // namespace
