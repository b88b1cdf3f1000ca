// Static controls: where their text goes for each alignment, rectangles
// and frames in their colours, fonts and colours from presentation
// parameters, text broken into lines.
#include "pm_fixture.h"

#include <cstring>
#include <iterator>

namespace {

constexpr uint32_t kFace = 0xD6D3CC;  // the dialog background behind static text

class Static : public PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    ASSERT_TRUE(pmtest::UseTestFonts());
    parent = Create(HWND_DESKTOP, 50, 50, 600, 400);
    SetFill(parent, CLR_WHITE);
  }
  HWND Make(ULONG style, PCSZ text, LONG cx = 200, LONG cy = 60) {
    return WinCreateWindow(parent, WC_STATIC, text, WS_VISIBLE | style, 10, 10, cx, cy, parent, HWND_TOP, 1, nullptr,
                           nullptr);
  }
  // The box around every pixel that is not the background.
  RECTL Ink(HWND hwnd, uint32_t background = kFace) {
    SWP swp;
    WinQueryWindowPos(hwnd, &swp);
    RECTL box{swp.cx, swp.cy, -1, -1};
    for (LONG y = 0; y < swp.cy; ++y)
      for (LONG x = 0; x < swp.cx; ++x)
        if (pmtest::WindowPixel(hwnd, x, y) != background)
          box = {std::min(box.xLeft, x), std::min(box.yBottom, y), std::max(box.xRight, x), std::max(box.yTop, y)};
    return box;
  }
  HWND parent = NULLHANDLE;
};

TEST_F(Static, TextTakesItsPlaceFromTheAlignmentFlags) {
  struct Case {
    ULONG flags;
    bool left, right, bottom, top;  // ink within 3 pixels of that edge
  } cases[] = {
      {DT_LEFT | DT_TOP, true, false, false, true},
      {DT_RIGHT | DT_TOP, false, true, false, true},
      {DT_RIGHT | DT_BOTTOM, false, true, true, false},
      {DT_CENTER | DT_VCENTER, false, false, false, false},
  };
  for (const Case& c : cases) {
    HWND s = Make(SS_TEXT | c.flags, "Source directory:");
    ASSERT_TRUE(pmtest::WaitIdle());
    RECTL ink = Ink(s);
    ASSERT_GE(ink.xRight, 0) << c.flags << ": no text drawn";
    EXPECT_EQ(ink.xLeft <= 3, c.left) << c.flags;
    EXPECT_EQ(ink.xRight >= 196, c.right) << c.flags;
    EXPECT_EQ(ink.yBottom <= 3, c.bottom) << c.flags;
    EXPECT_EQ(ink.yTop >= 56, c.top) << c.flags;
    if (c.flags & DT_CENTER) {
      EXPECT_NEAR((ink.xLeft + ink.xRight) / 2, 100, 3);
    }
    if (c.flags & DT_VCENTER) {
      EXPECT_NEAR((ink.yBottom + ink.yTop) / 2, 30, 4);
    }
    WinDestroyWindow(s);
  }
}

TEST_F(Static, FontAndColoursComeFromPresentationParameters) {
  HWND small = Make(SS_TEXT, "Quorvane");
  HWND large = Make(SS_TEXT, "Quorvane");
  WinSetWindowPos(large, NULLHANDLE, 10, 100, 0, 0, SWP_MOVE);
  const char* font = "24.Times New Roman Bold Italic";
  WinSetPresParam(large, PP_FONTNAMESIZE, std::strlen(font) + 1, const_cast<char*>(font));
  ULONG red = 0xFF0000, black = 0x000000;
  WinSetPresParam(large, PP_FOREGROUNDCOLOR, 4, &red);
  WinSetPresParam(large, PP_BACKGROUNDCOLOR, 4, &black);
  ASSERT_TRUE(pmtest::WaitIdle());
  RECTL a = Ink(small), b = Ink(large, 0x000000);
  EXPECT_GT(b.yTop - b.yBottom, 2 * (a.yTop - a.yBottom) - 4) << "24 points against 10";
  EXPECT_GT(b.xRight - b.xLeft, a.xRight - a.xLeft);
  bool redInk = false;
  for (LONG x = b.xLeft; x <= b.xRight && !redInk; ++x)
    for (LONG y = b.yBottom; y <= b.yTop && !redInk; ++y) redInk = pmtest::WindowPixel(large, x, y) == 0xFF0000;
  EXPECT_TRUE(redInk);
  EXPECT_EQ(pmtest::WindowPixel(large, 199, 0), 0x000000u) << "the background colour";
}

TEST_F(Static, RectanglesAndFramesFillOrOutlineInTheirColours) {
  ULONG red = 0xFF0000, blue = 0x0000FF;
  struct Case {
    ULONG style;
    uint32_t middle, edge;
  } cases[] = {
      {SS_FGNDRECT, 0xFF0000, 0xFF0000},
      {SS_BKGNDRECT, 0x0000FF, 0x0000FF},
      {SS_HALFTONERECT, 0x7F007F, 0x7F007F},
      {SS_FGNDFRAME, 0x0000FF, 0xFF0000},
  };
  for (const Case& c : cases) {
    HWND s = Make(c.style, "", 40, 20);
    WinSetPresParam(s, PP_FOREGROUNDCOLOR, 4, &red);
    WinSetPresParam(s, PP_BACKGROUNDCOLOR, 4, &blue);
    ASSERT_TRUE(pmtest::WaitIdle());
    EXPECT_EQ(pmtest::WindowPixel(s, 20, 10), c.middle) << c.style;
    EXPECT_EQ(pmtest::WindowPixel(s, 0, 0), c.edge) << c.style;
    EXPECT_EQ(pmtest::WindowPixel(s, 39, 19), c.edge) << c.style;
    WinDestroyWindow(s);
  }
}

TEST_F(Static, WordBreakWrapsAtBlanksAndChangedTextRepaints) {
  HWND one = Make(SS_TEXT, "Target directory was not created.", 120, 80);
  HWND wrapped = Make(SS_TEXT | DT_WORDBREAK, "Target directory was not created.", 120, 80);
  WinSetWindowPos(wrapped, NULLHANDLE, 200, 10, 0, 0, SWP_MOVE);
  ASSERT_TRUE(pmtest::WaitIdle());
  RECTL single = Ink(one), lines = Ink(wrapped);
  EXPECT_GE(single.xRight, 118) << "one line runs to the edge";
  EXPECT_GT(lines.yTop - lines.yBottom, 2 * (single.yTop - single.yBottom));
  WinSetWindowText(one, "");
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_LT(Ink(one).xRight, 0) << "nothing left of the old text";
}

TEST_F(Static, MnemonicIsUnderlinedWithoutTheTilde) {
  HWND plain = Make(SS_TEXT, "Source");
  HWND marked = Make(SS_TEXT | DT_MNEMONIC, "~Source");
  WinSetWindowPos(marked, NULLHANDLE, 10, 100, 0, 0, SWP_MOVE);
  ASSERT_TRUE(pmtest::WaitIdle());
  RECTL a = Ink(plain), b = Ink(marked);
  EXPECT_EQ(a.xLeft, b.xLeft);
  EXPECT_EQ(a.xRight, b.xRight) << "the tilde is not drawn";
  EXPECT_LT(b.yBottom, a.yBottom) << "the underline below the S";
}

// A group box listed before the controls inside it (the usual order, which
// puts it above them) is a frame and a title only: the check box and radio
// button inside show, take their clicks, and Tab reaches what can be seen.
TEST_F(Static, GroupBoxListedFirstNeitherHidesNorBlocksItsContents) {
  static const DLGITEM kItems[] = {
      {WC_STATIC, 10, "Options", WS_VISIBLE | SS_GROUPBOX, 4, 22, 150, 60, nullptr, nullptr},
      {WC_BUTTON, 11, "Log", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 12, 56, 80, 10, nullptr, nullptr},
      {WC_BUTTON, 12, "Full", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 12, 40, 80, 10, nullptr,
       nullptr},
      {WC_BUTTON, 13, "Close", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 4, 4, 50, 14, nullptr, nullptr},
  };
  static const DLGTEMPLATE kDialog{"Group", WS_VISIBLE, FCF_TITLEBAR | FCF_DLGBORDER, 7, 20, 20, 160, 90, nullptr,
                                   static_cast<ULONG>(std::size(kItems)), kItems};
  HWND dlg = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, &kDialog, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  ASSERT_TRUE(pmtest::WaitIdle());
  HWND group = WinWindowFromID(dlg, 10), check = WinWindowFromID(dlg, 11), radio = WinWindowFromID(dlg, 12);
  for (HWND button : {check, radio}) {
    SWP swp;
    WinQueryWindowPos(button, &swp);
    EXPECT_EQ(pmtest::WindowPixel(button, 6, swp.cy / 2), 0xFFFFFFu) << "the inside of its box shows";
  }
  EXPECT_EQ(pmtest::WindowPixel(group, 0, 4), 0x6E6B66u) << "the frame";
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), check);
  pmtest::PressKey(VK_TAB);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), radio);
  pmtest::Click(check, 6, 6);
  pmtest::Click(radio, 6, 6);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(LONGFROMMR(WinSendMsg(check, BM_QUERYCHECK, nullptr, nullptr)), 1);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(radio, BM_QUERYCHECK, nullptr, nullptr)), 1);
  WinDestroyWindow(dlg);
}

}  // namespace
