// Buttons as a person uses them: the pressed look, the command on release
// inside, Space and Enter, help buttons, check boxes and radio groups.
#include "pm_fixture.h"

namespace {

class Button : public PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    ASSERT_TRUE(pmtest::UseTestFonts());
    owner = Create(HWND_DESKTOP, 50, 50, 400, 300);
    Handle(owner, [this](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg == WM_COMMAND || msg == WM_HELP || msg == WM_CONTROL)
        seen.push_back({msg, USHORT(SHORT1FROMMP(mp1)), USHORT(SHORT2FROMMP(mp1)), USHORT(SHORT1FROMMP(mp2))});
      return WinDefWindowProc(h, msg, mp1, mp2);
    });
  }
  HWND Make(ULONG style, ULONG id, PCSZ text, LONG y = 10) {
    return WinCreateWindow(owner, WC_BUTTON, text, WS_VISIBLE | style, 10, y, 100, 30, owner, HWND_BOTTOM, id, nullptr,
                           nullptr);
  }
  ULONG Checked(HWND b) { return LONGFROMMR(WinSendMsg(b, BM_QUERYCHECK, nullptr, nullptr)); }

  struct Seen {
    ULONG msg;
    USHORT low, high, source;
    bool operator==(const Seen&) const = default;
  };
  HWND owner = NULLHANDLE;
  std::vector<Seen> seen;
};

TEST_F(Button, PressLooksPressedAndReleaseInsideSendsTheCommand) {
  HWND b = Make(BS_PUSHBUTTON, 114, "Install");
  ASSERT_TRUE(pmtest::WaitIdle());
  // The bevel inside the frame and the thick border, at the top left.
  uint32_t raisedCorner = pmtest::WindowPixel(b, 2, 27);
  EXPECT_EQ(raisedCorner, 0xFFFFFFu);
  pmtest::PressButton1(b, 50, 15);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(LONGFROMMR(WinSendMsg(b, BM_QUERYHILITE, nullptr, nullptr)), TRUE);
  EXPECT_NE(pmtest::WindowPixel(b, 2, 27), raisedCorner) << "the bevel turns sunken";
  EXPECT_TRUE(seen.empty()) << "nothing before the release";
  pmtest::ReleaseButton1(b, 50, 15);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(seen, (std::vector<Seen>{{WM_COMMAND, 114, 0, CMDSRC_PUSHBUTTON}}));
  EXPECT_EQ(pmtest::WindowPixel(b, 2, 27), raisedCorner);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), b);
}

// The thick border goes with Enter: to the push button that has the focus,
// back to the default button when the focus goes elsewhere. The focus
// shows as a dotted line inside the bevel.
TEST_F(Button, TheThickBorderFollowsTheFocusedPushButtonAndTheFocusIsDotted) {
  HWND install = Make(BS_PUSHBUTTON, 114, "Install");
  HWND close = Make(BS_PUSHBUTTON | BS_DEFAULT, 1, "Close", 60);
  HWND check = Make(BS_AUTOCHECKBOX, 115, "Log", 110);
  auto thick = [](HWND b) { return pmtest::WindowPixel(b, 1, 15) == 0x000000; };
  auto dotted = [](HWND b) {
    int dots = 0;
    for (LONG x = 5; x < 95; ++x) dots += pmtest::WindowPixel(b, x, 5) == 0x000000;
    return dots > 30;
  };
  struct Step {
    HWND focus;
    bool installThick, closeThick;
  } steps[] = {{check, false, true}, {install, true, false}, {close, false, true}, {check, false, true}};
  for (const Step& s : steps) {
    WinSetFocus(HWND_DESKTOP, s.focus);
    ASSERT_TRUE(pmtest::WaitIdle());
    EXPECT_EQ(thick(install), s.installThick) << WinQueryWindowUShort(s.focus, QWS_ID);
    EXPECT_EQ(thick(close), s.closeThick) << WinQueryWindowUShort(s.focus, QWS_ID);
    EXPECT_EQ(dotted(install), s.focus == install);
    EXPECT_EQ(dotted(close), s.focus == close);
  }
  EXPECT_EQ(pmtest::WindowPixel(install, 0, 15), 0x404040u) << "a thin dark frame otherwise";
}

TEST_F(Button, ADoubleClickPressesTwice) {
  HWND b = Make(BS_PUSHBUTTON, 114, "Install");
  HWND check = Make(BS_AUTOCHECKBOX, 115, "Log", 60);
  pmtest::DoubleClick(b, 50, 15);
  pmtest::DoubleClick(check, 5, 15);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(seen, (std::vector<Seen>{{WM_COMMAND, 114, 0, CMDSRC_PUSHBUTTON},
                                     {WM_COMMAND, 114, 0, CMDSRC_PUSHBUTTON},
                                     {WM_CONTROL, 115, BN_CLICKED, USHORT(check)},
                                     {WM_CONTROL, 115, BN_CLICKED, USHORT(check)}}));
  EXPECT_EQ(Checked(check), 0u) << "checked and unchecked again";
}

TEST_F(Button, ReleaseOutsideTakesThePressBack) {
  HWND b = Make(BS_PUSHBUTTON, 114, "Install");
  pmtest::PressButton1(b, 50, 15);
  pmtest::MoveMouse(b, 200, 15);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(LONGFROMMR(WinSendMsg(b, BM_QUERYHILITE, nullptr, nullptr)), FALSE) << "up again while outside";
  pmtest::ReleaseButton1(b, 200, 15);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(Button, KeysAndKindsSendTheirMessages) {
  struct Case {
    const char* what;
    ULONG style;
    std::function<void()> act;
    std::vector<Seen> expected;
  } cases[] = {
      {"Space on a push button", BS_PUSHBUTTON, [] { pmtest::PressKey(VK_SPACE); }, {{WM_COMMAND, 7, 0, CMDSRC_PUSHBUTTON}}},
      {"Enter on a push button", BS_PUSHBUTTON, [] { pmtest::PressKey(VK_ENTER); }, {{WM_COMMAND, 7, 0, CMDSRC_PUSHBUTTON}}},
      {"a help button asks for help", BS_PUSHBUTTON | BS_HELP, [] { pmtest::PressKey(VK_SPACE); }, {{WM_HELP, 7, 0, CMDSRC_PUSHBUTTON}}},
      {"Space on a check box", BS_AUTOCHECKBOX, [] { pmtest::PressKey(VK_SPACE); }, {{WM_CONTROL, 7, BN_CLICKED, 0}}},
      {"Enter leaves a check box alone", BS_AUTOCHECKBOX, [] { pmtest::PressKey(VK_ENTER); }, {}},
      {"a disabled button takes no click", BS_PUSHBUTTON | WS_DISABLED, [] {}, {}},
  };
  for (const Case& c : cases) {
    HWND b = Make(c.style, 7, "~Go");
    WinSetFocus(HWND_DESKTOP, b);
    seen.clear();
    c.act();
    if (c.style & WS_DISABLED) pmtest::Click(b, 10, 10);
    ASSERT_TRUE(pmtest::WaitIdle()) << c.what;
    for (Seen& s : seen)
      if (s.msg == WM_CONTROL) s.source = 0;  // mp2 is the button's handle there
    EXPECT_EQ(seen, c.expected) << c.what;
    WinDestroyWindow(b);
  }
}

TEST_F(Button, CheckBoxTogglesAndRadioButtonsOfAGroupExcludeEachOther) {
  HWND check = Make(BS_AUTOCHECKBOX | WS_GROUP, 20, "Check");
  HWND a = Make(BS_AUTORADIOBUTTON | WS_GROUP, 21, "A", 50);
  HWND b = Make(BS_AUTORADIOBUTTON, 22, "B", 90);
  HWND c = Make(BS_AUTORADIOBUTTON, 23, "C", 130);
  HWND other = Make(BS_AUTORADIOBUTTON | WS_GROUP, 24, "Other group", 170);
  WinSendMsg(other, BM_SETCHECK, MPFROMLONG(1), nullptr);
  pmtest::Click(check, 5, 15);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Checked(check), 1u);
  pmtest::Click(check, 5, 15);
  pmtest::Click(a, 5, 15);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Checked(check), 0u);
  EXPECT_EQ((std::vector<ULONG>{Checked(a), Checked(b), Checked(c)}), (std::vector<ULONG>{1, 0, 0}));
  pmtest::Click(c, 5, 15);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ((std::vector<ULONG>{Checked(a), Checked(b), Checked(c), Checked(other)}), (std::vector<ULONG>{0, 0, 1, 1}));
  EXPECT_EQ(seen.size(), 4u);
  for (const Seen& s : seen) EXPECT_EQ(s.msg, WM_CONTROL);
}

TEST_F(Button, DefaultButtonWearsADarkOutlineAndSetDefaultMovesIt) {
  HWND plain = Make(BS_PUSHBUTTON, 1, "Close");
  HWND def = Make(BS_PUSHBUTTON | BS_DEFAULT, 2, "Install", 50);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(pmtest::WindowPixel(def, 0, 0), 0x000000u);
  EXPECT_NE(pmtest::WindowPixel(plain, 0, 0), 0x000000u);
  WinSendMsg(def, BM_SETDEFAULT, MPFROMLONG(FALSE), nullptr);
  WinSendMsg(plain, BM_SETDEFAULT, MPFROMLONG(TRUE), nullptr);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(pmtest::WindowPixel(plain, 0, 0), 0x000000u);
  EXPECT_NE(pmtest::WindowPixel(def, 0, 0), 0x000000u);
}

}  // namespace
