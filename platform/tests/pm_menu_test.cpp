// The action bar and its pull-downs by mouse and keyboard, and accelerator
// keys, as a frame's client receives their commands.
#include "pm_frame_fixture.h"

namespace {

constexpr ULONG kMenuFrame = 20;
constexpr USHORT kOpen = 201, kSave = 202, kExit = 203, kCopy = 301, kPaste = 302, kAbout = 401, kRefresh = 502;

const MENUITEMDATA kFileItems[] = {
    {"~Open\tCtrl+O", kOpen, MIS_TEXT, 0, nullptr},
    {"~Save", kSave, MIS_TEXT, MIA_CHECKED, nullptr},
    {nullptr, 0, MIS_SEPARATOR, 0, nullptr},
    {"E~xit", kExit, MIS_TEXT, 0, nullptr},
};
const MENUDATA kFile{4, kFileItems};
const MENUITEMDATA kEditItems[] = {
    {"~Copy", kCopy, MIS_TEXT, 0, nullptr},
    {"~Paste", kPaste, MIS_TEXT, MIA_DISABLED, nullptr},
};
const MENUDATA kEdit{2, kEditItems};
const MENUITEMDATA kBarItems[] = {
    {"~File", 10, MIS_TEXT | MIS_SUBMENU, 0, &kFile},
    {"~Edit", 11, MIS_TEXT | MIS_SUBMENU, 0, &kEdit},
    {"~About", kAbout, MIS_TEXT, 0, nullptr},
};
const MENUDATA kBar{3, kBarItems};
const ACCEL kKeys[] = {{AF_CHAR | AF_CONTROL, 'o', kOpen}, {AF_VIRTUALKEY, VK_INSERT, kRefresh}};
const ACCELTABLE kAccelerators{2, kKeys};

class Menu : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    const RESOURCE resources[] = {{RT_MENU, kMenuFrame, &kBar}, {RT_ACCELTABLE, kMenuFrame, &kAccelerators}};
    WinRegisterResources(NULLHANDLE, resources, 2);
    frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_MENU | FCF_ACCELTABLE, kMenuFrame, "Menus");
    bar = WinWindowFromID(frame, FID_MENU);
    ASSERT_NE(bar, NULLHANDLE);
    WinSetFocus(HWND_DESKTOP, client);
  }
  void TearDown() override {
    WinDestroyWindow(frame);
    FrameTest::TearDown();
  }
  // The open pull-down: a menu window straight on the desktop.
  HWND PullDown() {
    HWND top = WinQueryWindow(HWND_DESKTOP, QW_TOP);
    char name[16] = "";
    WinQueryClassName(top, sizeof name, name);
    return std::string(name) == "#4" ? top : NULLHANDLE;
  }
  std::vector<USHORT> Commands() {
    std::vector<USHORT> out;
    for (auto [msg, id] : received)
      if (msg == WM_COMMAND) out.push_back(id);
    return out;
  }

  HWND frame = NULLHANDLE, bar = NULLHANDLE;
};

TEST_F(Menu, MouseOpensAPullDownAndChoosingAnItemSendsItsCommand) {
  pmtest::Click(bar, 12, 5);  // File
  ASSERT_TRUE(pmtest::WaitIdle());
  HWND pulldown = PullDown();
  ASSERT_NE(pulldown, NULLHANDLE);
  SWP p, b;
  WinQueryWindowPos(pulldown, &p);
  WinQueryWindowPos(frame, &b);
  EXPECT_EQ(p.x, 100 + 4) << "under its bar item";
  EXPECT_TRUE(Commands().empty());
  pmtest::Click(pulldown, 20, p.cy - 6);  // Open, the top item
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Commands(), (std::vector<USHORT>{kOpen}));
  EXPECT_EQ(PullDown(), NULLHANDLE);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
}

TEST_F(Menu, AnItemWithoutPullDownIsChosenAtOnceAndAClickOutsideCloses) {
  pmtest::Click(bar, 12, 5);
  pmtest::Click(client, 200, 100);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(PullDown(), NULLHANDLE);
  EXPECT_TRUE(Commands().empty());
  // About sits right of File and Edit.
  HPS hps = WinGetPS(bar);
  LONG aboutX = GpiQueryTextWidth(hps, -1, "File") + GpiQueryTextWidth(hps, -1, "Edit") + 4 * 8 + 10;
  WinReleasePS(hps);
  pmtest::Click(bar, aboutX, 5);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Commands(), (std::vector<USHORT>{kAbout}));
}

TEST_F(Menu, KeyboardWalksTheMenu) {
  struct Step {
    USHORT key;  // a VK_ code, or 0 with a character
    char character;
  };
  struct Case {
    const char* what;
    std::vector<Step> keys;
    std::vector<USHORT> expected;
  } cases[] = {
      {"F10, Down opens File, Down to Save, Enter", {{VK_F10, 0}, {VK_DOWN, 0}, {VK_DOWN, 0}, {VK_ENTER, 0}}, {kSave}},
      {"F10, Right to Edit, Enter opens it, Enter takes Copy", {{VK_F10, 0}, {VK_RIGHT, 0}, {VK_ENTER, 0}, {VK_ENTER, 0}}, {kCopy}},
      {"Down passes over the disabled Paste", {{VK_F10, 0}, {VK_RIGHT, 0}, {VK_DOWN, 0}, {VK_DOWN, 0}, {VK_ENTER, 0}}, {kCopy}},
      {"Up from the top wraps past the separator to Exit", {{VK_F10, 0}, {VK_DOWN, 0}, {VK_UP, 0}, {VK_ENTER, 0}}, {kExit}},
      {"mnemonics", {{VK_F10, 0}, {0, 'f'}, {0, 'x'}}, {kExit}},
      {"a disabled item's mnemonic does nothing", {{VK_F10, 0}, {0, 'e'}, {0, 'p'}, {VK_ESC, 0}, {VK_ESC, 0}}, {}},
      {"Esc twice leaves the menu", {{VK_F10, 0}, {VK_DOWN, 0}, {VK_ESC, 0}, {VK_ESC, 0}}, {}},
      {"F10 again leaves it too", {{VK_F10, 0}, {VK_F10, 0}}, {}},
  };
  for (const Case& c : cases) {
    received.clear();
    for (const Step& s : c.keys) {
      if (s.key) pmtest::PressKey(s.key);
      else pmtest::TypeText(std::string(1, s.character).c_str());
    }
    ASSERT_TRUE(pmtest::WaitIdle()) << c.what;
    EXPECT_EQ(Commands(), c.expected) << c.what;
    EXPECT_EQ(PullDown(), NULLHANDLE) << c.what;
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client) << c.what;
  }
}

TEST_F(Menu, AcceleratorKeysBecomeCommands) {
  pmtest::PressCharWith('o', KC_CTRL);
  pmtest::PressCharWith('O', KC_CTRL);
  pmtest::PressKey(VK_INSERT);
  pmtest::PressCharWith('o', KC_ALT);  // not in the table: stays a key
  pmtest::TypeText("o");
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Commands(), (std::vector<USHORT>{kOpen, kOpen, kRefresh}));
  for (auto [msg, id] : received) EXPECT_EQ(msg, WM_COMMAND);
}

TEST_F(Menu, ScreenshotWithAnOpenMenu) {
  pmtest::Click(bar, 12, 5);
  pmtest::MoveMouse(bar, 12, -30);  // over Save
  ASSERT_TRUE(pmtest::WaitIdle());
  HWND pulldown = PullDown();
  ASSERT_NE(pulldown, NULLHANDLE);
  ASSERT_TRUE(pmtest::SaveWindowPng(frame, PM_TEST_OUTPUT "/pm_menu.png"));
  SWP p;
  WinQueryWindowPos(pulldown, &p);
  EXPECT_EQ(pmtest::WindowPixel(pulldown, p.cx - 4, p.cy - 4), 0xD6D3CCu) << "Open, not highlighted";
  EXPECT_EQ(pmtest::WindowPixel(pulldown, 3, p.cy - 30), 0x2F6DB5u) << "Save, under the pointer";
  pmtest::PressKey(VK_ESC);
  pmtest::PressKey(VK_ESC);
  ASSERT_TRUE(pmtest::WaitIdle());
}

}  // namespace
