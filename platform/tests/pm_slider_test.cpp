// The slider as a progress bar set by the program, and as a control a
// person moves.
#include "pm_fixture.h"

namespace {

constexpr uint32_t kRibbon = 0x2F6DB5;  // the scheme's highlight colour
constexpr uint32_t kShaft = 0xFFFFFF;
constexpr uint32_t kArm = 0xC4C1BA;  // the buttons' face colour

class SliderTest : public PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    owner = Create(HWND_DESKTOP, 50, 50, 300, 100);
    Handle(owner, [this](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg == WM_CONTROL && SHORT2FROMMP(mp1) == SLN_CHANGE) ++changes;
      return WinDefWindowProc(h, msg, mp1, mp2);
    });
  }
  // 202 pixels wide: with half an arm (4 pixels) at each end the shaft runs
  // from x 4 to 197, 193 pixels of travel.
  HWND Bar(ULONG style, USHORT increments = 100) {
    SLDCDATA data{sizeof(SLDCDATA), increments, 0, 0, 0};
    return WinCreateWindow(owner, WC_SLIDER, nullptr, WS_VISIBLE | style, 10, 10, 202, 16, owner, HWND_TOP, 120,
                           &data, nullptr);
  }
  static LONG Position(HWND bar) {
    return SHORT1FROMMR(WinSendMsg(bar, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
                                   nullptr));
  }
  HWND owner = NULLHANDLE;
  int changes = 0;
};

constexpr ULONG kPercentStyle = WS_GROUP | WS_TABSTOP | SLS_HORIZONTAL | SLS_BOTTOM | SLS_READONLY | SLS_RIBBONSTRIP;

TEST_F(SliderTest, ProgressPositionsAreDrawnAsARibbonUpToTheArm) {
  HWND bar = Bar(kPercentStyle);
  ASSERT_NE(bar, NULLHANDLE);
  struct Case {
    SHORT set;
    LONG position;
    LONG arm;  // the arm's centre, where the ribbon ends
  } cases[] = {{0, 0, 4}, {33, 33, 68}, {100, 99, 197}, {-5, 0, 4}};
  for (const Case& c : cases) {
    MRESULT r = WinSendMsg(bar, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
                           MPFROMLONG(USHORT(c.set)));
    EXPECT_TRUE(LONGFROMMR(r)) << c.set;
    ASSERT_TRUE(pmtest::WaitIdle());
    EXPECT_EQ(Position(bar), c.position) << c.set;
    const LONG y = 6;  // inside the shaft, at the bottom of the bar
    EXPECT_EQ(pmtest::WindowPixel(bar, c.arm, y), kArm) << c.set << ": the arm stands on the shaft";
    if (c.arm > 12) {
      EXPECT_EQ(pmtest::WindowPixel(bar, 6, y), kRibbon) << c.set;
      EXPECT_EQ(pmtest::WindowPixel(bar, c.arm - 6, y), kRibbon) << c.set;
    }
    if (c.arm < 190) {
      EXPECT_EQ(pmtest::WindowPixel(bar, c.arm + 6, y), kShaft) << c.set;
    }
  }
  EXPECT_EQ(changes, 3);  // 0 to 0 changed nothing, then 33, 99 and back to 0
}

TEST_F(SliderTest, ASliderNeedsItsScale) {
  EXPECT_EQ(WinCreateWindow(owner, WC_SLIDER, nullptr, WS_VISIBLE, 0, 0, 100, 16, owner, HWND_TOP, 1, nullptr,
                            nullptr),
            NULLHANDLE);
  EXPECT_EQ(Bar(0, 0), NULLHANDLE);
  EXPECT_NE(Bar(0, 1), NULLHANDLE);
}

TEST_F(SliderTest, OnlyAnEditableSliderFollowsTheMouseAndKeys) {
  HWND readOnly = Bar(kPercentStyle);
  pmtest::Click(readOnly, 150, 8);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Position(readOnly), 0);
  WinDestroyWindow(readOnly);

  HWND editable = Bar(SLS_RIBBONSTRIP, 11);  // arm 8 wide: the shaft runs from 4 to 198
  ASSERT_TRUE(pmtest::WaitIdle());
  pmtest::PressButton1(editable, 101, 8);
  pmtest::MoveMouse(editable, 160, 8);
  pmtest::ReleaseButton1(editable, 160, 8);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Position(editable), 8);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), editable);
  pmtest::PressKey(VK_RIGHT);
  pmtest::PressKey(VK_RIGHT);
  pmtest::PressKey(VK_RIGHT);  // stops at the last increment
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Position(editable), 10);
  MRESULT pixels = WinSendMsg(editable, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE),
                              nullptr);
  EXPECT_EQ(SHORT1FROMMR(pixels), 193);
  EXPECT_EQ(SHORT2FROMMR(pixels), 194);
}

}  // namespace
