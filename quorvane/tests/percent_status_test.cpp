#include <quorvane/percent.h>
#include <quorvane/status.h>

#include "windowfixture.h"

#include <string>
#include <vector>

namespace {

class PercentStatusTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    parent = MakeParent(400, 200);
  }
  static std::vector<LONG> Position(HWND hwnd) {
    SWP pos;
    WinQueryWindowPos(hwnd, &pos);
    return {pos.x, pos.y, pos.cx, pos.cy};
  }
  static ULONG Arm(const C_PERCENT& bar) {
    return LONGFROMMR(WinSendMsg(bar.window, SLM_QUERYSLIDERINFO,
                                 MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), nullptr));
  }

  HWND parent = NULLHANDLE;
};

TEST_F(PercentStatusTest, PercentBarIsAReadOnlySliderOfAHundredIncrements) {
  C_PERCENT bar(parent);
  EXPECT_EQ(WinQueryWindow(bar.window, QW_OWNER), parent);
  EXPECT_EQ(WinQueryWindowULong(bar.window, QWS_ID), 120u);
  ULONG wanted = WS_VISIBLE | WS_GROUP | WS_TABSTOP | SLS_BOTTOM | SLS_READONLY | SLS_RIBBONSTRIP;
  EXPECT_EQ(WinQueryWindowULong(bar.window, QWL_STYLE) & wanted, wanted);
  EXPECT_EQ(Position(bar.window), std::vector<LONG>({0, 0, 22, 16}));
  EXPECT_EQ(bar.controlData.cbSize, 12u);
  EXPECT_EQ(bar.controlData.usScale1Increments, 100);
  EXPECT_EQ(bar.controlData.usScale1Spacing, 0);
}

TEST_F(PercentStatusTest, ValueSetsTheArmToTheTruncatedPercentage) {
  C_PERCENT bar(parent);
  struct Case {
    long done, total;
    ULONG position;  // asked of the slider
  };
  const Case cases[] = {
      {0, 7, 0},       {1, 3, 33},  {2, 3, 66},  {7, 7, 100}, {-1, 3, 0},
      {0, 0, 0},       // no total: nothing done
      {50'000'000, 100'000'000, 50},  // done * 100 beyond 32 bits
      {9, 3, 100},     // more done than there is to do
  };
  for (const Case& k : cases) {
    pmtest::StartRecording();
    EXPECT_EQ(bar.Value(k.done, k.total), 1u);
    ULONG asked = ~0u;
    for (const auto& m : pmtest::StopRecording())
      if (m.msg == SLM_SETSLIDERINFO) asked = LONGFROMMP(m.mp2);
    EXPECT_EQ(asked, k.position) << k.done << " of " << k.total;
  }
  bar.Value(1, 3);
  EXPECT_EQ(Arm(bar), 33u);
  bar.Value(5, 5);
  EXPECT_EQ(Arm(bar), 99u);  // the last of the slider's 100 increments: full
}

TEST_F(PercentStatusTest, StatusLineIsGreyTenPointHelvAndPlacesItself) {
  C_STATUS status(parent);
  HWND line = status.window;
  EXPECT_EQ(WinQueryWindow(line, QW_OWNER), parent);
  EXPECT_EQ(WinQueryWindowULong(line, QWS_ID), 110u);
  EXPECT_EQ(WinQueryWindowULong(line, QWL_STYLE) & (WS_VISIBLE | 0xFFFF), WS_VISIBLE | SS_TEXT | DT_BOTTOM);
  EXPECT_EQ(Position(line), std::vector<LONG>({0, 20, 90, 30}));
  EXPECT_EQ(WindowText(line), "");
  char font[64] = "";
  WinQueryPresParam(line, PP_FONTNAMESIZE, 0, nullptr, sizeof font, font, QPF_NOINHERIT);
  EXPECT_STREQ(font, "10.Helv");
  ULONG colour = 1;
  WinQueryPresParam(line, PP_BACKGROUNDCOLOR, 0, nullptr, 4, &colour, QPF_NOINHERIT);
  EXPECT_EQ(colour, 0xCCCCCCu);
  WinQueryPresParam(line, PP_FOREGROUNDCOLOR, 0, nullptr, 4, &colour, QPF_NOINHERIT);
  EXPECT_EQ(colour, 0u);

  WinCreateWindow(parent, WC_STATIC, "", WS_VISIBLE | SS_TEXT, 0, 0, 400, 40, parent, HWND_TOP, 9, nullptr, nullptr);
  EXPECT_TRUE(status.Display(400, 0));
  EXPECT_EQ(Position(line), std::vector<LONG>({0, 0, 400, 25}));
  EXPECT_EQ(WinQueryWindow(parent, QW_TOP), line);  // above the sibling made after it
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(pmtest::WindowPixel(line, 399, 24), 0xCCCCCCu);
}

TEST_F(PercentStatusTest, TextShowsTheRenderedTextCutAt1023Characters) {
  C_STATUS status(parent);
  EXPECT_TRUE(status.Text("%d of %s copied (%d%%)", 3, "7 files", 42));
  EXPECT_EQ(WindowText(status.window), "3 of 7 files copied (42%)");
  std::string longText(1500, 'z');
  status.Text("%s", longText.c_str());
  EXPECT_EQ(WindowText(status.window), std::string(1023, 'z'));
}

}  // namespace
