// The action bar and its pull-downs by mouse and keyboard, and accelerator
// keys, as a frame's client receives their commands.
#include "pm_frame_fixture.h"

#include <functional>
#include <tuple>

namespace {

// Drives an action bar, its pull-downs and an accelerator table through simulated mouse and
// keyboard input and through menu messages, then compares the commands that reach the frame's
// client with those expected. The fixtures build on one another: one finds the open pull-down and
// filters the recorded messages, the next registers the resources and makes a frame that loads
// them. A test sends input, waits for idle so that the queued input has been handled, and only
// then looks at commands, windows or pixels. Tests of a bar built at run time skip the ready-made
// frame and make their own.
constexpr ULONG kMenuFrame = 20;
// kRefresh belongs to no menu item, so a command with that id can only have come from the
// accelerator table.
constexpr USHORT kOpen = 201, kSave = 202, kExit = 203, kCopy = 301, kPaste = 302, kAbout = 401, kRefresh = 502;

// Save starts checked, which the run-time tests rely on when they clear the mark. The "Ctrl+O"
// after the tab is only text; the key itself works through kKeys.
const MENUITEMDATA kFileItems[] = {
    {"~Open\tCtrl+O", kOpen, MIS_TEXT, 0, nullptr},
    {"~Save", kSave, MIS_TEXT, MIA_CHECKED, nullptr},
    {nullptr, 0, MIS_SEPARATOR, 0, nullptr},
    {"E~xit", kExit, MIS_TEXT, 0, nullptr},
};
// The count takes in the separator: three items and one separator make 4. It must follow the array
// when entries are added or removed.
const MENUDATA kFile{4, kFileItems};
const MENUITEMDATA kEditItems[] = {
    {"~Copy", kCopy, MIS_TEXT, 0, nullptr},
    {"~Paste", kPaste, MIS_TEXT, MIA_DISABLED, nullptr},
};
const MENUDATA kEdit{2, kEditItems};
// The tests use the ids 10 and 11 to address the File and Edit items themselves. About has no
// pull-down, so choosing it sends its command directly.
const MENUITEMDATA kBarItems[] = {
    {"~File", 10, MIS_TEXT | MIS_SUBMENU, 0, &kFile},
    {"~Edit", 11, MIS_TEXT | MIS_SUBMENU, 0, &kEdit},
    {"~About", kAbout, MIS_TEXT, 0, nullptr},
};
const MENUDATA kBar{3, kBarItems};
// The entry holds a small 'o', yet Ctrl with a capital 'O' is expected to match it as well.
const ACCEL kKeys[] = {{AF_CHAR | AF_CONTROL, 'o', kOpen}, {AF_VIRTUALKEY, VK_INSERT, kRefresh}};
const ACCELTABLE kAccelerators{2, kKeys};

// Frames whose clients record the commands they get, and the pull-down
// open on the screen.
class MenuTest : public FrameTest {
 protected:
  // The open pull-down: a menu window shown straight on the desktop.
  HWND PullDown() {
    // Looks at the topmost child of the desktop and nothing below it, so a pull-down covered by
    // another window counts as not open. "#4" is the name under which the predefined class WC_MENU
    // is reported.
    HWND top = WinQueryWindow(HWND_DESKTOP, QW_TOP);
    char name[16] = "";
    WinQueryClassName(top, sizeof name, name);
    return std::string(name) == "#4" && WinIsWindowVisible(top) ? top : NULLHANDLE;
  }
  std::vector<USHORT> Commands() {
    std::vector<USHORT> out;
    // `received` can hold messages other than commands; these are dropped here, and the order of
    // the commands is kept.
    for (auto [msg, id] : received)
      if (msg == WM_COMMAND) out.push_back(id);
    return out;
  }
};

class Menu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    const RESOURCE resources[] = {{RT_MENU, kMenuFrame, &kBar}, {RT_ACCELTABLE, kMenuFrame, &kAccelerators}};
    // Has to come before MakeFrame: FCF_MENU and FCF_ACCELTABLE make the frame load its menu and
    // its keys by the id kMenuFrame while it is being created.
    WinRegisterResources(NULLHANDLE, resources, 2);
    frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_MENU | FCF_ACCELTABLE, kMenuFrame, "Menus");
    bar = WinWindowFromID(frame, FID_MENU);
    ASSERT_NE(bar, NULLHANDLE);
    // Keys go to the client from here on, and the tests check that the focus is back on it once a
    // menu has closed.
    WinSetFocus(HWND_DESKTOP, client);
  }
  void TearDown() override {
    WinDestroyWindow(frame);
    FrameTest::TearDown();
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
  // 100 is the frame's left edge on the screen and 4 the width of its sizing border, where the bar
  // and its first item begin.
  EXPECT_EQ(p.x, 100 + 4) << "under its bar item";
  EXPECT_TRUE(Commands().empty());
  // Window coordinates start at the bottom left, so the top item is reached by going down from the
  // height: 6 below the upper edge.
  pmtest::Click(pulldown, 20, p.cy - 6);  // Open, the top item
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Commands(), (std::vector<USHORT>{kOpen}));
  EXPECT_EQ(PullDown(), NULLHANDLE);
  // An open menu holds the mouse capture. If it were kept after the choice, later clicks would
  // still go to the menu.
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
  // The two text widths plus a margin of 8 on both sides of each text (4 * 8) give the left edge
  // of About; 10 more lands inside the item.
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
  // All cases run on the same menu, so each has to end with it closed. In the Paste case, Right
  // moves to Edit, the first Down opens it on Copy, and the second skips the disabled Paste and
  // wraps round to Copy. The refused mnemonic leaves Edit open, hence its two Esc: one for the
  // pull-down, one for the bar.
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
    // Without this the commands of earlier cases would be counted again.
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
  // Five key presses should give three commands: Ctrl with either case of the letter sends kOpen,
  // Insert sends kRefresh, and Alt+O and the plain letter send none.
  pmtest::PressCharWith('o', KC_CTRL);
  pmtest::PressCharWith('O', KC_CTRL);
  pmtest::PressKey(VK_INSERT);
  pmtest::PressCharWith('o', KC_ALT);  // not in the table: stays a key
  pmtest::TypeText("o");
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Commands(), (std::vector<USHORT>{kOpen, kOpen, kRefresh}));
  // Commands() would hide any other kind of message, so the raw record is checked too.
  for (auto [msg, id] : received) EXPECT_EQ(msg, WM_COMMAND);
}

// Run-time changes as a program makes them: to the bar, reaching into the
// pull-downs by id.
MRESULT SetAttr(HWND bar, USHORT id, USHORT mask, USHORT bits, BOOL submenus = TRUE) {
  // `mask` names the attribute bits to change and `bits` their new values: (MIA_DISABLED, 0)
  // enables an item and leaves its check mark alone. With `submenus` FALSE only the bar's own
  // items are searched.
  return WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(id, submenus), MPFROM2SHORT(mask, bits));
}
// The mask 0xFFFF asks for all attributes at once. An item that is not found also gives 0, so a 0
// does not prove that the item exists.
USHORT Attr(HWND bar, USHORT id, BOOL submenus = TRUE) {
  return USHORT(LONGFROMMR(WinSendMsg(bar, MM_QUERYITEMATTR, MPFROM2SHORT(id, submenus), MPFROMLONG(0xFFFF))));
}

TEST_F(Menu, AnItemDisabledAndCheckedAtRunTimeIsDrawnSoAndRefusesTheClick) {
  EXPECT_TRUE(SetAttr(bar, kOpen, MIA_DISABLED, MIA_DISABLED));
  EXPECT_TRUE(SetAttr(bar, kSave, MIA_CHECKED, 0));
  EXPECT_TRUE(SetAttr(bar, kExit, MIA_CHECKED, MIA_CHECKED));
  EXPECT_EQ(Attr(bar, kOpen), MIA_DISABLED);
  // Clearing the check mark leaves Save with no attribute at all, as it had no other to begin
  // with.
  EXPECT_EQ(Attr(bar, kSave), 0);
  EXPECT_EQ(Attr(bar, kExit), MIA_CHECKED);
  EXPECT_FALSE(SetAttr(bar, kOpen, MIA_DISABLED, 0, FALSE)) << "not on the bar itself";
  EXPECT_EQ(Attr(bar, kOpen, FALSE), 0);
  EXPECT_FALSE(SetAttr(bar, 4242, MIA_DISABLED, 0));

  pmtest::Click(bar, 12, 5);
  ASSERT_TRUE(pmtest::WaitIdle());
  HWND pulldown = PullDown();
  ASSERT_NE(pulldown, NULLHANDLE);
  SWP p = Pos(pulldown);
  // Rows from the top: Open, Save, a separator, Exit at the bottom.
  HPS hps = WinGetPS(pulldown);
  // The height of one text row: the font's height and 6 pixels of spacing.
  LONG line = GpiQueryFontHeight(hps, nullptr, nullptr) + 6;
  WinReleasePS(hps);
  auto count = [&](LONG top, uint32_t color, LONG x0, LONG x1) {
    int n = 0;
    for (LONG y = top - line + 1; y < top; ++y)
      for (LONG x = x0; x < x1; ++x) n += pmtest::WindowPixel(pulldown, x, y) == color;
    return n;
  };
  // Open and Save are measured down from the upper edge and Exit up from the lower one, so the
  // height of the separator between them need not be known.
  const LONG openTop = p.cy - 1, saveTop = openTop - line, exitTop = 1 + line;
  // Columns 1 to 19 hold the check mark and those from 20 on the text. The counts are loose lower
  // limits because the exact number of pixels depends on the glyphs.
  EXPECT_GT(count(openTop, 0x6E6B66, 20, p.cx), 10) << "Open in grey";
  EXPECT_EQ(count(openTop, 0x000000, 20, p.cx), 0);
  EXPECT_GT(count(saveTop, 0x000000, 20, p.cx), 10) << "Save in black";
  EXPECT_EQ(count(saveTop, 0x000000, 1, 20), 0) << "no longer checked";
  EXPECT_GT(count(exitTop, 0x000000, 1, 20), 5) << "Exit checked";

  pmtest::Click(pulldown, 30, openTop - line / 2);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_TRUE(Commands().empty()) << "a disabled item is not chosen";
  EXPECT_EQ(PullDown(), pulldown) << "and the menu stays";
  // Uses the pull-down that the refused click left open, which also shows that it still works.
  pmtest::Click(pulldown, 30, exitTop - line / 2);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Commands(), (std::vector<USHORT>{kExit}));
}

TEST_F(Menu, ProgramsTranslateKeysWithATableOfTheirOwn) {
  HACCEL frames = WinQueryAccelTable(hab, frame);
  ASSERT_NE(frames, NULLHANDLE) << "the table of its resources";
  EXPECT_EQ(WinQueryAccelTable(hab, frame), frames) << "the same handle each time";
  // Builds a WM_CHAR as the queue would deliver it: the flags and a repeat count of 1 in mp1, the
  // character and the virtual key in mp2.
  auto key = [](USHORT flags, USHORT character, USHORT vk) {
    return QMSG{NULLHANDLE, WM_CHAR, MPFROM2SHORT(flags, 1), MPFROM2SHORT(character, vk), 0, {0, 0}};
  };
  struct Case {
    const char* what;
    QMSG m;
    BOOL translated;
  } cases[] = {
      {"Ctrl+O", key(KC_CHAR | KC_CTRL, 'o', 0), TRUE},
      {"Insert", key(KC_VIRTUALKEY, 0, VK_INSERT), TRUE},
      {"released", key(KC_CHAR | KC_CTRL | KC_KEYUP, 'o', 0), FALSE},
      {"not in the table", key(KC_CHAR, 'o', 0), FALSE},
      {"no key", {NULLHANDLE, WM_COMMAND, MPFROMSHORT(kOpen), nullptr, 0, {0, 0}}, FALSE},
  };
  // Taken by reference because WinTranslateAccel rewrites the message in place, and the command
  // ids are read from `cases` after the loop.
  for (Case& c : cases) {
    QMSG before = c.m;
    EXPECT_EQ(WinTranslateAccel(hab, client, frames, &c.m), c.translated) << c.what;
    if (c.translated) {
      EXPECT_EQ(c.m.hwnd, client) << c.what;
      EXPECT_EQ(c.m.msg, ULONG(WM_COMMAND)) << c.what;
      EXPECT_EQ(SHORT1FROMMP(c.m.mp2), CMDSRC_ACCELERATOR) << c.what;
    } else {
      // A message that is not translated has to come back unchanged, so that the caller can
      // dispatch it as usual.
      EXPECT_EQ(std::tuple(c.m.msg, c.m.mp1, c.m.mp2), std::tuple(before.msg, before.mp1, before.mp2)) << c.what;
    }
  }
  EXPECT_EQ(SHORT1FROMMP(cases[0].m.mp1), kOpen);
  EXPECT_EQ(SHORT1FROMMP(cases[1].m.mp1), kRefresh);
  // This key translates with the right arguments, as the first case shows, so each refusal below
  // comes from the one argument that is wrong.
  QMSG m = key(KC_CHAR | KC_CTRL, 'o', 0);
  EXPECT_FALSE(WinTranslateAccel(hab, client, 0x4242, &m)) << "no such table";
  EXPECT_FALSE(WinTranslateAccel(hab, client, frames, nullptr));
  EXPECT_FALSE(WinTranslateAccel(hab, NULLHANDLE, frames, &m)) << "no window";

  HACCEL loaded = WinLoadAccelTable(hab, NULLHANDLE, kMenuFrame);
  ASSERT_TRUE(WinSetAccelTable(hab, loaded, frame));
  EXPECT_EQ(WinQueryAccelTable(hab, frame), loaded);
  // A null table takes the frame's accelerators away. It also detaches `loaded`, so that no frame
  // still refers to the table when it is destroyed below.
  ASSERT_TRUE(WinSetAccelTable(hab, NULLHANDLE, frame));
  EXPECT_EQ(WinQueryAccelTable(hab, frame), NULLHANDLE);
  EXPECT_EQ(WinQueryAccelTable(hab, client), NULLHANDLE) << "not a frame";
  WinDestroyAccelTable(loaded);
}

TEST_F(Menu, ItemCallsCheckEnableAndRenameItemsOfThePullDowns) {
  // From the start: Save checked, Paste disabled.
  struct State {
    USHORT id;
    BOOL valid, checked, enabled;
  };
  // Asks all three queries about each item. An unknown id answers FALSE to every one, so "not
  // checked" and "not enabled" mean something only together with "valid".
  auto expect = [&](const char* when, std::initializer_list<State> states) {
    for (const State& s : states) {
      EXPECT_EQ(WinIsMenuItemValid(bar, s.id), s.valid) << when << " " << s.id;
      EXPECT_EQ(WinIsMenuItemChecked(bar, s.id), s.checked) << when << " " << s.id;
      EXPECT_EQ(WinIsMenuItemEnabled(bar, s.id), s.enabled) << when << " " << s.id;
    }
  };
  expect("as loaded", {{kOpen, TRUE, FALSE, TRUE}, {kSave, TRUE, TRUE, TRUE}, {kPaste, TRUE, FALSE, FALSE},
                       {10, TRUE, FALSE, TRUE}, {4242, FALSE, FALSE, FALSE}});
  EXPECT_TRUE(WinCheckMenuItem(bar, kOpen, TRUE));
  EXPECT_TRUE(WinCheckMenuItem(bar, kSave, FALSE));
  EXPECT_TRUE(WinEnableMenuItem(bar, kPaste, TRUE));
  EXPECT_TRUE(WinEnableMenuItem(bar, kCopy, FALSE));
  // Each call may change one attribute only: Paste becomes enabled without being checked, and Copy
  // disabled without being checked.
  expect("changed", {{kOpen, TRUE, TRUE, TRUE}, {kSave, TRUE, FALSE, TRUE}, {kPaste, TRUE, FALSE, TRUE},
                     {kCopy, TRUE, FALSE, FALSE}});
  EXPECT_EQ(Attr(bar, kCopy), MIA_DISABLED) << "the same attribute the menu's messages see";

  EXPECT_TRUE(WinSetMenuItemText(bar, kExit, "~Quit"));
  char text[16] = "";
  // mp1 carries the item's id and the size of the buffer, mp2 the buffer itself. The text comes
  // back with its mnemonic mark.
  WinSendMsg(bar, MM_QUERYITEMTEXT, MPFROM2SHORT(kExit, sizeof text), text);
  EXPECT_STREQ(text, "~Quit");

  // Items that are not there, a null text, and a window that is no menu
  // change nothing.
  EXPECT_FALSE(WinCheckMenuItem(bar, 4242, TRUE));
  EXPECT_FALSE(WinEnableMenuItem(bar, 4242, FALSE));
  EXPECT_FALSE(WinSetMenuItemText(bar, 4242, "x"));
  EXPECT_FALSE(WinSetMenuItemText(bar, kExit, nullptr));
  EXPECT_FALSE(WinCheckMenuItem(client, kOpen, TRUE));
  EXPECT_FALSE(WinIsMenuItemValid(NULLHANDLE, kOpen));
  // Open is still checked from the call above, so the refused calls with its id have not cleared
  // or moved the mark.
  expect("after the refusals", {{kOpen, TRUE, TRUE, TRUE}, {kExit, TRUE, FALSE, TRUE}});
}

TEST_F(Menu, ProgramsInsertRenameAndDeleteItems) {
  MENUITEM file{};
  // Item 10 is on the bar itself, so the search need not go into the pull-downs. The query also
  // gives the window of File's pull-down, which exists before it is ever opened.
  ASSERT_TRUE(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(10, FALSE), &file));
  EXPECT_EQ(file.iPosition, 0);
  EXPECT_EQ(file.afStyle, MIS_TEXT | MIS_SUBMENU);
  ASSERT_NE(file.hwndSubMenu, NULLHANDLE);
  MENUITEM recent{MIT_END, MIS_TEXT, 0, 205, NULLHANDLE, 0};
  // Replaces MIT_END, which would append, so that Recent becomes the first item. The insertion
  // answers with the index the item got, here 0.
  recent.iPosition = 0;
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(file.hwndSubMenu, MM_INSERTITEM, &recent, MPFROMP("~Recent"))), 0);
  EXPECT_TRUE(WinSendMsg(bar, MM_SETITEMTEXT, MPFROMLONG(kSave), MPFROMP("Save ~as")));
  char text[32];
  // The length counts the tilde but not the closing zero: "Save ~as" has 8 characters.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bar, MM_QUERYITEMTEXT, MPFROM2SHORT(kSave, sizeof text), text)), 8u);
  EXPECT_STREQ(text, "Save ~as");
  // File had 4 entries with its separator, Recent made it 5, and deleting Exit leaves 4. TRUE lets
  // the bar find Exit inside its pull-down.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bar, MM_DELETEITEM, MPFROM2SHORT(kExit, TRUE), nullptr)), 4u) << "left in File";
  EXPECT_EQ(LONGFROMMR(WinSendMsg(file.hwndSubMenu, MM_QUERYITEMCOUNT, nullptr, nullptr)), 4u);
  // A new pull-down on the bar, filled by the program.
  MENUITEM window{MIT_END, MIS_TEXT | MIS_SUBMENU, 0, 12, NULLHANDLE, 0};
  // Index 3 follows File, Edit and About. No pull-down window is handed over, so the menu makes
  // one, and its handle has to be queried before Tile can go into it.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_INSERTITEM, &window, MPFROMP("~Window"))), 3);
  ASSERT_TRUE(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(12, FALSE), &window));
  ASSERT_NE(window.hwndSubMenu, NULLHANDLE);
  MENUITEM tile{MIT_END, MIS_TEXT, 0, 601, NULLHANDLE, 0};
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(window.hwndSubMenu, MM_INSERTITEM, &tile, MPFROMP("~Tile"))), 0);

  struct Refused {
    const char* what;
    HWND menu;
    MENUITEM item;
  } refused[] = {
      {"a pull-down in a pull-down", file.hwndSubMenu, {MIT_END, MIS_TEXT | MIS_SUBMENU, 0, 206, NULLHANDLE, 0}},
      {"a pull-down that is no menu", bar, {MIT_END, MIS_TEXT | MIS_SUBMENU, 0, 13, client, 0}},
      {"a position before the start", bar, {-5, MIS_TEXT, 0, 14, NULLHANDLE, 0}},
  };
  // The macro yields an unsigned short; without the cast to SHORT it would never equal the
  // negative MIT_ERROR.
  for (const Refused& r : refused)
    EXPECT_EQ(SHORT(SHORT1FROMMR(WinSendMsg(r.menu, MM_INSERTITEM, MPFROMP(&r.item), MPFROMP("x")))), MIT_ERROR) << r.what;
  EXPECT_FALSE(WinSendMsg(bar, MM_SETITEMTEXT, MPFROMLONG(4242), MPFROMP("x")));

  // What the person sees and chooses: the keyboard walks the new items.
  for (USHORT key : {VK_F10, VK_DOWN, VK_ENTER}) pmtest::PressKey(key);
  pmtest::PressKey(VK_F10);
  // 'f' opens File and 'a' is the mnemonic of the renamed "Save ~as", which keeps the id kSave.
  pmtest::TypeText("fa");
  // Left from File wraps round to the last item of the bar. That this is Window also shows that
  // the refused insertions added nothing after it.
  for (USHORT key : {VK_F10, VK_LEFT, VK_DOWN, VK_ENTER}) pmtest::PressKey(key);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Commands(), (std::vector<USHORT>{205, kSave, 601}));
  pmtest::PressKey(VK_F10);
  pmtest::TypeText("fx");  // Exit is gone: the pull-down stays open
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_NE(PullDown(), NULLHANDLE);
  pmtest::PressKey(VK_ESC);
  pmtest::PressKey(VK_ESC);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Commands().size(), 3u);
}

TEST_F(Menu, TheOwnerHearsOfTheMenuFirstAndMayRefuseAChoice) {
  // One notification as the owner gets it. `chosen` is the second half of mp1: in WM_MENUSELECT it
  // is 0 while the highlight merely moves and nonzero when the item is about to be chosen.
  struct Heard {
    ULONG msg;
    USHORT id;
    USHORT chosen;
    HWND menu;
    bool operator==(const Heard&) const = default;
  };
  std::vector<Heard> heard;
  bool refuse = true;
  // Commands() reads `received`, so this handler has to record WM_COMMAND itself. It holds
  // `refuse` by reference, which lets the test change the answer while the menu is open.
  Handle(client, [&](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_INITMENU || msg == WM_MENUSELECT)
      heard.push_back({msg, USHORT(SHORT1FROMMP(mp1)), USHORT(SHORT2FROMMP(mp1)), HWND(LONGFROMMP(mp2))});
    // Save is renamed before its pull-down shows.
    if (msg == WM_INITMENU && SHORT1FROMMP(mp1) == 10)
      WinSendMsg(bar, MM_SETITEMTEXT, MPFROMLONG(kSave), MPFROMP("~Save all\tCtrl+Shift+S"));
    // FALSE here holds back the command and keeps the pull-down open. Mere moves of the highlight
    // go on to the default handling.
    if (msg == WM_MENUSELECT && SHORT2FROMMP(mp1) && refuse) return MRFROMLONG(FALSE);
    if (msg == WM_COMMAND) received.push_back({msg, USHORT(SHORT1FROMMP(mp1))});
    return WinDefWindowProc(h, msg, mp1, mp2);
  });
  for (USHORT key : {VK_F10, VK_DOWN, VK_DOWN, VK_ENTER}) pmtest::PressKey(key);
  ASSERT_TRUE(pmtest::WaitIdle());
  HWND pulldown = PullDown();
  ASSERT_NE(pulldown, NULLHANDLE) << "refused: the menu stays";
  EXPECT_TRUE(Commands().empty());
  // The text was changed during WM_INITMENU, so this width shows that the pull-down is measured
  // after its owner has been told.
  EXPECT_GT(Pos(pulldown).cx, 150) << "wide enough for the new text";
  // F10 announces the bar and highlights File, the first Down announces the pull-down and
  // highlights Open, the second moves to Save, and Enter asks whether Save may be chosen.
  EXPECT_EQ(heard, (std::vector<Heard>{{WM_INITMENU, USHORT(FID_MENU), 0, bar},
                                       {WM_MENUSELECT, 10, FALSE, bar},
                                       {WM_INITMENU, 10, 0, pulldown},
                                       {WM_MENUSELECT, kOpen, FALSE, pulldown},
                                       {WM_MENUSELECT, kSave, FALSE, pulldown},
                                       {WM_MENUSELECT, kSave, TRUE, pulldown}}));
  refuse = false;
  // Save is still highlighted after the refusal, so Enter alone asks again.
  pmtest::PressKey(VK_ENTER);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Commands(), (std::vector<USHORT>{kSave}));
  EXPECT_EQ(PullDown(), NULLHANDLE);
}

using RunTimeMenu = MenuTest;

// What PM programs do to give a frame made without FCF_MENU an action bar:
// build it at run time (items and a pull-down of their own, or a template),
// make it the frame's FID_MENU and tell the frame.
TEST_F(RunTimeMenu, AFrameWithoutAMenuTakesTheOneTheProgramBuilt) {
  // These tables hide the ones of the same names at the top. File has two items and no separator
  // here, which makes Exit the second and last.
  static const MENUITEMDATA kFileItems[] = {{"~Open", kOpen, MIS_TEXT, 0, nullptr}, {"E~xit", kExit, MIS_TEXT, 0, nullptr}};
  static const MENUDATA kFile{2, kFileItems};
  static const MENUITEMDATA kBarItems[] = {{"~File", 10, MIS_TEXT | MIS_SUBMENU, 0, &kFile},
                                           {"~About", kAbout, MIS_TEXT, 0, nullptr}};
  static const MENUDATA kTemplate{2, kBarItems};
  // Appends an item and returns the index it got, so the callers can check the order in which the
  // menu was built.
  auto insert = [](HWND menu, USHORT id, USHORT style, HWND pulldown, PCSZ text) {
    MENUITEM item{MIT_END, style, 0, id, pulldown, 0};
    return SHORT1FROMMR(WinSendMsg(menu, MM_INSERTITEM, &item, MPFROMP(text)));
  };
  // `build` returns the bar. It sets `pulldown` to the window the program made, or to NULLHANDLE
  // when the template leaves that to the menu.
  struct Way {
    const char* what;
    std::function<HWND(HWND frame, HWND& pulldown)> build;
  } ways[] = {
      {"items inserted", [&](HWND frame, HWND& pulldown) {
         // Both menus start under HWND_OBJECT, where windows are not shown, and are filled before
         // they come to the frame.
         HWND bar = WinCreateWindow(HWND_OBJECT, WC_MENU, nullptr, MS_ACTIONBAR, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0,
                                    nullptr, nullptr);
         pulldown = WinCreateWindow(HWND_OBJECT, WC_MENU, nullptr, 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 10, nullptr,
                                    nullptr);
         EXPECT_EQ(insert(pulldown, kOpen, MIS_TEXT, NULLHANDLE, "~Open"), 0);
         EXPECT_EQ(insert(pulldown, kExit, MIS_TEXT, NULLHANDLE, "E~xit"), 1);
         EXPECT_EQ(insert(bar, 10, MIS_TEXT | MIS_SUBMENU, pulldown, "~File"), 0);
         EXPECT_EQ(insert(bar, kAbout, MIS_TEXT, NULLHANDLE, "~About"), 1);
         // The parent puts the bar inside the frame, the owner makes its notifications go there,
         // and the id FID_MENU is how the frame finds it. All three have to be in place before
         // WM_UPDATEFRAME.
         EXPECT_TRUE(WinSetParent(bar, frame, FALSE));
         EXPECT_TRUE(WinSetOwner(bar, frame));
         EXPECT_TRUE(WinSetWindowUShort(bar, QWS_ID, FID_MENU));
         return bar;
       }},
      {"a template", [&](HWND frame, HWND& pulldown) {
         // No id is set here; the check for FID_MENU further down shows that WinCreateMenu gives
         // it.
         HWND bar = WinCreateMenu(frame, MPFROMP(&kTemplate));
         pulldown = NULLHANDLE;
         return bar;
       }},
  };
  const LONG menuCy = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  for (const Way& way : ways) {
    HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER, 1, "Run time");
    // Taken before the bar exists, as the measure for how much height the client gives up.
    const SWP before = Pos(client);
    HWND pulldown = NULLHANDLE;
    HWND bar = way.build(frame, pulldown);
    ASSERT_NE(bar, NULLHANDLE) << way.what;
    // Adding the bar does not rearrange the frame by itself; this message tells it that it now has
    // a menu to make room for.
    WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(FCF_MENU), nullptr);
    ASSERT_TRUE(pmtest::WaitIdle());

    // The bar sits under the title bar, the client below it, a menu's
    // height shorter.
    EXPECT_EQ(WinWindowFromID(frame, FID_MENU), bar) << way.what;
    EXPECT_TRUE(WinIsWindowVisible(bar)) << way.what;
    SWP b = Pos(bar), title = Pos(WinWindowFromID(frame, FID_TITLEBAR)), c = Pos(client);
    // With y growing upwards, the bar's upper edge (y + cy) must meet the title bar's lower edge.
    // Its width is the frame's 400 less a border of 4 on each side.
    EXPECT_EQ((std::vector<LONG>{b.x, b.y + b.cy, b.cx, b.cy}), (std::vector<LONG>{4, title.y, 400 - 8, menuCy})) << way.what;
    EXPECT_EQ((std::vector<LONG>{c.y + c.cy, c.cy}), (std::vector<LONG>{b.y, before.cy - menuCy})) << way.what;
    // x = 300 lies to the right of both items, so the pixel shows the bar's background and no
    // text.
    EXPECT_EQ(pmtest::WindowPixel(frame, 300, b.y + menuCy / 2), 0xD6D3CCu) << way.what << ": the bar, not the client";

    // A person opens File and chooses Exit, its last item.
    pmtest::Click(bar, 12, 5);
    ASSERT_TRUE(pmtest::WaitIdle());
    HWND open = PullDown();
    ASSERT_NE(open, NULLHANDLE) << way.what;
    if (pulldown) {
      EXPECT_EQ(open, pulldown) << "the program's own pull-down";
    }
    char text[16] = "";
    WinSendMsg(open, MM_QUERYITEMTEXT, MPFROM2SHORT(kExit, sizeof text), text);
    EXPECT_STREQ(text, "E~xit") << way.what;
    EXPECT_EQ(Pos(open).x, 100 + 4) << way.what << ": under its bar item";
    // Six pixels above the lower edge is inside the last row, which is Exit.
    pmtest::Click(open, 20, 6);
    ASSERT_TRUE(pmtest::WaitIdle());
    EXPECT_EQ(Commands(), (std::vector<USHORT>{kExit})) << way.what;
    EXPECT_EQ(PullDown(), NULLHANDLE) << way.what;
    // The next way starts with an empty record and a new frame. This fixture has no TearDown that
    // would destroy the frame, so it is done here.
    received.clear();
    WinDestroyWindow(frame);
  }
}

TEST_F(Menu, ScreenshotWithAnOpenMenu) {
  pmtest::Click(bar, 12, 5);
  // A negative y lies below the bar, inside the open pull-down.
  pmtest::MoveMouse(bar, 12, -30);  // over Save
  ASSERT_TRUE(pmtest::WaitIdle());
  HWND pulldown = PullDown();
  ASSERT_NE(pulldown, NULLHANDLE);
  ASSERT_TRUE(pmtest::SaveWindowPng(frame, PM_TEST_OUTPUT "/pm_menu.png"));
  SWP p;
  WinQueryWindowPos(pulldown, &p);
  EXPECT_EQ(pmtest::WindowPixel(pulldown, p.cx - 4, p.cy - 4), 0xD6D3CCu) << "Open, not highlighted";
  // x = 3 is left of the text and 30 below the upper edge falls in the second row, so the pixel
  // shows the highlight's own colour.
  EXPECT_EQ(pmtest::WindowPixel(pulldown, 3, p.cy - 30), 0x2F6DB5u) << "Save, under the pointer";
  pmtest::PressKey(VK_ESC);
  pmtest::PressKey(VK_ESC);
  ASSERT_TRUE(pmtest::WaitIdle());
}

}  // namespace
