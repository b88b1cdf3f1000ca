// Dialogs from templates, driven through the keyboard and mouse: where the
// controls sit, where the focus goes, the dialog manager's keys, the modal
// loop and WM_QUIT.
#include "pm_dialog_template.h"
#include "pm_fixture.h"

#include <atomic>
#include <cstring>

namespace {

// What the dialog procedure of a test does with a message before the
// default procedure; it returns true when it answered itself.
std::function<bool(HWND, ULONG, MPARAM, MPARAM, MRESULT&)> dialogHook;
std::vector<std::pair<ULONG, USHORT>> commands;  // WM_COMMAND / WM_HELP / WM_CLOSE with mp1's low half

MRESULT TestDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND || msg == WM_HELP || msg == WM_CLOSE) commands.push_back({msg, USHORT(SHORT1FROMMP(mp1))});
  MRESULT result = nullptr;
  if (dialogHook && dialogHook(hwnd, msg, mp1, mp2, result)) return result;
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class Dialog : public PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    ASSERT_TRUE(pmtest::UseTestFonts());
    RegisterInstallerTemplate();
    commands.clear();
    dialogHook = nullptr;
  }
  void TearDown() override {
    dialogHook = nullptr;
    PmTest::TearDown();
  }
  // The installer's handling: the focus to the source field, both ways out
  // post WM_QUIT (when asked: a pending WM_QUIT keeps the queue busy).
  void BehaveLikeInstaller(bool quit = true) {
    dialogHook = [quit](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, MRESULT& result) {
      switch (msg) {
        case WM_INITDLG:
          WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, kSourceId));
          result = MRFROMLONG(TRUE);
          return true;
        case WM_COMMAND:
          if (quit && SHORT1FROMMP(mp1) == kCloseId) WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
          return true;
        case WM_CLOSE:
          if (quit) WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
          return true;
        case WM_HELP: return true;
        default: return false;
      }
    };
  }
  HWND Load() {
    HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, NULLHANDLE, kDialogId, nullptr);
    EXPECT_NE(dlg, NULLHANDLE);
    SetFill(WinWindowFromID(dlg, kProductsId), CLR_WHITE);
    return dlg;
  }
  HWND Item(HWND dlg, ULONG id) { return WinWindowFromID(dlg, id); }
  ULONG FocusId() { return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); }
};

TEST_F(Dialog, ControlsSitWhereTheTemplateSaysInUnitsOfTheDialogFont) {
  HWND dlg = Load();
  struct Case {
    ULONG id;
    LONG x, y, cx, cy;
    SIZEL outside;  // how far the window lies outside the template's rectangle
  } cases[] = {{kCloseId, 20, 26, 51, 14, {0, 0}},
               {kSourceId, 99, 153, 293, 9, {4, 3}},  // the text where the template says, the border round it
               {kRuleId, 4, 171, 412, 1, {0, 0}},
               {kProductsId, 98, 57, 293, 61, {0, 0}}};
  // Positions count from the inner corner of the dialog border.
  const LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
  for (const Case& c : cases) {
    POINTL units[2] = {{c.x, c.y}, {c.cx, c.cy}};
    ASSERT_TRUE(WinMapDlgPoints(dlg, units, 2, TRUE));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(Item(dlg, c.id), &swp));
    EXPECT_EQ(swp.x, border + units[0].x - c.outside.cx) << c.id;
    EXPECT_EQ(swp.y, border + units[0].y - c.outside.cy) << c.id;
    EXPECT_EQ(swp.cx, units[1].x + 2 * c.outside.cx) << c.id;
    EXPECT_EQ(swp.cy, units[1].y + 2 * c.outside.cy) << c.id;
  }
  // A unit is a quarter of an average character across and an eighth of a
  // line up: the 17 characters of the label fit its 88 units, with room.
  HPS hps = WinGetPS(dlg);
  LONG labelWidth = GpiQueryTextWidth(hps, -1, "Source directory:");
  LONG lineHeight = GpiQueryFontHeight(hps, nullptr, nullptr);
  WinReleasePS(hps);
  SWP label, frame;
  WinQueryWindowPos(Item(dlg, kSourceLabelId), &label);
  WinQueryWindowPos(dlg, &frame);
  EXPECT_GT(label.cx, labelWidth);
  EXPECT_LT(label.cx, labelWidth * 2);
  EXPECT_EQ(label.cy, lineHeight);
  // The frame grows by its border and title bar around the template's size.
  POINTL place[2] = {{6, 20}, {420, 206}};
  WinMapDlgPoints(dlg, place, 2, TRUE);
  EXPECT_EQ(frame.x, place[0].x);
  EXPECT_EQ(frame.y, place[0].y);
  EXPECT_EQ(frame.cx, place[1].x + 2 * border);
  EXPECT_EQ(frame.cy, place[1].y + 2 * border + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR));
  EXPECT_FALSE(WinIsWindowVisible(dlg)) << "WinLoadDlg leaves the dialog hidden";
  WinDestroyWindow(dlg);
}

TEST_F(Dialog, FocusGoesWhereInitDlgPutItElseToTheFirstTabStop) {
  HWND handedOver = NULLHANDLE;
  PVOID param = nullptr;
  dialogHook = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT& result) {
    if (msg != WM_INITDLG) return false;
    handedOver = LONGFROMMP(mp1);
    param = mp2;
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, kTargetId));
    result = MRFROMLONG(TRUE);
    return true;
  };
  int data = 0;
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, NULLHANDLE, kDialogId, &data);
  EXPECT_EQ(param, &data);
  EXPECT_EQ(handedOver, Item(dlg, kCloseId));
  EXPECT_EQ(FocusId(), kTargetId);
  WinDestroyWindow(dlg);

  dialogHook = nullptr;  // WM_INITDLG answered FALSE
  dlg = Load();
  EXPECT_EQ(FocusId(), kCloseId);
  WinDestroyWindow(dlg);
}

TEST_F(Dialog, TabAndShiftTabCycleTheTabStopsInTemplateOrder) {
  BehaveLikeInstaller(false);
  HWND dlg = Load();
  WinShowWindow(dlg, TRUE);
  std::vector<ULONG> forward, backward;
  for (int i = 0; i < 5; ++i) {
    pmtest::PressKey(VK_TAB);
    ASSERT_TRUE(pmtest::WaitIdle());
    forward.push_back(FocusId());
  }
  for (int i = 0; i < 5; ++i) {
    pmtest::PressKeyWith(VK_TAB, KC_SHIFT);
    ASSERT_TRUE(pmtest::WaitIdle());
    backward.push_back(FocusId());
  }
  // Help has no tab stop and the static texts none either.
  EXPECT_EQ(forward, (std::vector<ULONG>{kTargetId, kProductsId, kInstallId, kCloseId, kSourceId}));
  EXPECT_EQ(backward, (std::vector<ULONG>{kCloseId, kInstallId, kProductsId, kTargetId, kSourceId}));
  WinDestroyWindow(dlg);
}

// Tab enters a group of radio buttons at the one chosen (the program's
// choice, then the person's), else at its first, and chooses nothing; the
// arrows move within the group and choose as they go.
TEST_F(Dialog, TabEntersARadioGroupAtItsChoiceAndArrowsChooseWithinIt) {
  constexpr ULONG kName = 10, kFull = 21, kCustom = 22, kMinimal = 23, kLog = 30, kHere = 41, kThere = 42, kOk = 1;
  constexpr ULONG kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
  static const DLGITEM kItems[] = {
      {WC_ENTRYFIELD, kName, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 4, 80, 80, 10, nullptr, nullptr},
      {WC_BUTTON, kFull, "Full", kRadio | WS_GROUP | WS_TABSTOP, 4, 64, 60, 10, nullptr, nullptr},
      {WC_BUTTON, kCustom, "Custom", kRadio, 4, 54, 60, 10, nullptr, nullptr},
      {WC_BUTTON, kMinimal, "Minimal", kRadio, 4, 44, 60, 10, nullptr, nullptr},
      {WC_BUTTON, kLog, "Log", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, 70, 64, 60, 10, nullptr, nullptr},
      // Every button of this group a tab stop: Tab still stops once.
      {WC_BUTTON, kHere, "Here", kRadio | WS_GROUP | WS_TABSTOP, 70, 44, 60, 10, nullptr, nullptr},
      {WC_BUTTON, kThere, "There", kRadio | WS_TABSTOP, 70, 34, 60, 10, nullptr, nullptr},
      {WC_BUTTON, kOk, "OK", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 4, 4, 40, 14, nullptr,
       nullptr},
  };
  static const DLGTEMPLATE kTemplate{"Radio", 0, FCF_TITLEBAR | FCF_DLGBORDER, 2, 20, 20, 140, 100, nullptr,
                                     static_cast<ULONG>(std::size(kItems)), kItems};
  dialogHook = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT& result) {
    if (msg != WM_INITDLG) return false;
    WinSendDlgItemMsg(hwnd, kMinimal, BM_SETCHECK, MPFROMLONG(1), nullptr);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, kName));
    result = MRFROMLONG(TRUE);
    return true;
  };
  HWND dlg = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, &kTemplate, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  auto checked = [&] {
    std::vector<ULONG> out;
    for (ULONG id : {kFull, kCustom, kMinimal, kLog, kHere, kThere})
      if (WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, nullptr, nullptr)) out.push_back(id);
    return out;
  };
  struct Step {
    USHORT key;
    USHORT modifiers;
    ULONG focus;
    std::vector<ULONG> checked;
  } steps[] = {
      {VK_TAB, 0, kMinimal, {kMinimal}},  // the program's choice, not the group's first
      {VK_TAB, 0, kLog, {kMinimal}},
      {VK_TAB, 0, kHere, {kMinimal}},  // none chosen: the first
      {VK_TAB, 0, kOk, {kMinimal}},    // past the group's other tab stop
      {VK_TAB, 0, kName, {kMinimal}},
      {VK_TAB, KC_SHIFT, kOk, {kMinimal}},
      {VK_TAB, KC_SHIFT, kHere, {kMinimal}},  // the first, though There comes first backwards
      {VK_TAB, KC_SHIFT, kLog, {kMinimal}},
      {VK_TAB, KC_SHIFT, kMinimal, {kMinimal}},
      {VK_UP, 0, kCustom, {kCustom}},
      {VK_DOWN, 0, kMinimal, {kMinimal}},
      {VK_DOWN, 0, kFull, {kFull}},  // round to the group's top
      {VK_TAB, 0, kLog, {kFull}},
      {VK_TAB, KC_SHIFT, kFull, {kFull}},  // back to the person's choice
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    pmtest::PressKeyWith(steps[i].key, steps[i].modifiers);
    ASSERT_TRUE(pmtest::WaitIdle());
    EXPECT_EQ(FocusId(), steps[i].focus) << "step " << i;
    EXPECT_EQ(checked(), steps[i].checked) << "step " << i;
  }
  WinDestroyWindow(dlg);
}

TEST_F(Dialog, KeysAndButtonsReachTheDialogProcedure) {
  BehaveLikeInstaller(false);
  HWND dlg = Load();
  WinShowWindow(dlg, TRUE);
  struct Case {
    const char* what;
    std::function<void()> act;
    std::pair<ULONG, USHORT> expected;
  } cases[] = {
      {"Enter in an entry field presses the default button", [] { pmtest::PressKey(VK_ENTER); }, {WM_COMMAND, kCloseId}},
      {"F1 asks for help", [] { pmtest::PressKey(VK_F1); }, {WM_HELP, 0}},
      {"the Help button asks for help, with no command",
       [&] { pmtest::Click(Item(dlg, kHelpId), 5, 5); }, {WM_HELP, kHelpId}},
      {"a click on Install", [&] { pmtest::Click(Item(dlg, kInstallId), 5, 5); }, {WM_COMMAND, kInstallId}},
      {"Esc cancels", [] { pmtest::PressKey(VK_ESC); }, {WM_COMMAND, DID_CANCEL}},
  };
  for (const Case& c : cases) {
    WinSetFocus(HWND_DESKTOP, Item(dlg, kSourceId));
    commands.clear();
    c.act();
    ASSERT_TRUE(pmtest::WaitIdle());
    ASSERT_EQ(commands.size(), 1u) << c.what;
    EXPECT_EQ(commands[0], c.expected) << c.what;
  }
  WinDestroyWindow(dlg);
}

TEST_F(Dialog, EnterOnAFocusedPushButtonPressesItNotTheDefault) {
  HWND dlg = Load();
  WinShowWindow(dlg, TRUE);
  WinSetFocus(HWND_DESKTOP, Item(dlg, kInstallId));
  pmtest::PressKey(VK_ENTER);
  ASSERT_TRUE(pmtest::WaitIdle());
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands[0], (std::pair<ULONG, USHORT>{WM_COMMAND, kInstallId}));
  WinDestroyWindow(dlg);
}

// The installer's way out: Close posts WM_QUIT, which ends WinDlgBox and is
// seen again by the loop around it. Input waits in the system queue until
// the modal loop takes it.
TEST_F(Dialog, WmQuitEndsWinDlgBoxAndReachesTheOuterLoop) {
  BehaveLikeInstaller();
  pmtest::PressKey(VK_ENTER);
  ULONG result = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, NULLHANDLE, kDialogId, nullptr);
  EXPECT_EQ(result, DID_ERROR);
  EXPECT_EQ(commands, (std::vector<std::pair<ULONG, USHORT>>{{WM_COMMAND, kCloseId}}));
  QMSG m;
  EXPECT_FALSE(WinGetMsg(hab, &m, NULLHANDLE, 0, 0));
  EXPECT_EQ(m.msg, WM_QUIT);
  EXPECT_EQ(pmtest::FindWindowById(HWND_DESKTOP, 100), NULLHANDLE) << "WinDlgBox destroys its dialog";
}

TEST_F(Dialog, SystemMenuCloseSendsWmCloseAndTheDefaultDismissesWithCancel) {
  HWND dlg = Load();
  HWND sysmenu = Item(dlg, FID_SYSMENU);
  ASSERT_NE(sysmenu, NULLHANDLE);
  pmtest::Click(sysmenu, 4, 4);  // opens the system menu
  pmtest::TypeText("c");         // its Close
  // Default handling of WM_CLOSE cancels the dialog.
  ULONG result = WinProcessDlg(dlg);
  EXPECT_EQ(result, DID_CANCEL);
  EXPECT_EQ(commands, (std::vector<std::pair<ULONG, USHORT>>{{WM_CLOSE, 0}, {WM_COMMAND, DID_CANCEL}}));
  EXPECT_FALSE(WinIsWindowVisible(dlg));
  WinDestroyWindow(dlg);
}

TEST_F(Dialog, ModalDialogDisablesItsOwnerUntilDismissed) {
  HWND owner = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, nullptr, kTestClass, "Owner", 0, NULLHANDLE, 7, nullptr);
  WinSetWindowPos(owner, HWND_TOP, 0, 0, 300, 200, SWP_MOVE | SWP_SIZE);
  bool ownerEnabledDuring = true;
  dialogHook = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT&) {
    if (msg == WM_SHOW) ownerEnabledDuring = WinIsWindowEnabled(WinQueryWindow(hwnd, QW_OWNER));
    return false;
  };
  pmtest::PressKey(VK_ESC);
  HWND dlg = WinLoadDlg(HWND_DESKTOP, owner, TestDlgProc, NULLHANDLE, kDialogId, nullptr);
  EXPECT_EQ(WinProcessDlg(dlg), DID_CANCEL);
  EXPECT_FALSE(ownerEnabledDuring);
  EXPECT_TRUE(WinIsWindowEnabled(owner));
  WinDestroyWindow(dlg);
  WinDestroyWindow(owner);
}

TEST_F(Dialog, ADialogOwnedByAClientGivesTheKeyboardBackToItsFrame) {
  HWND client = NULLHANDLE;
  ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kTestClass, "Owner", 0, NULLHANDLE, 7, &client);
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
  ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
  pmtest::PressKey(VK_ESC);
  HWND dlg = WinLoadDlg(HWND_DESKTOP, client, TestDlgProc, NULLHANDLE, kDialogId, nullptr);
  EXPECT_EQ(WinProcessDlg(dlg), DID_CANCEL);
  WinDestroyWindow(dlg);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  EXPECT_TRUE(focus == frame || WinIsChild(focus, frame)) << "the keys go to the frame again";
  WinDestroyWindow(frame);
}

// Two dialogs side by side: a click into a field of the one behind makes it
// the active window, in front, with the caret and the typed keys, and the
// other's title goes inactive; WinSetFocus does the same the other way.
TEST_F(Dialog, GivingTheFocusToAControlActivatesItsFrame) {
  HWND first = Load(), second = Load();
  WinSetWindowPos(second, NULLHANDLE, 300, 300, 0, 0, SWP_MOVE);
  for (HWND dlg : {second, first}) WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  ASSERT_TRUE(pmtest::WaitIdle());
  ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), first);
  auto titleColour = [](HWND dlg) { return pmtest::WindowPixel(WinWindowFromID(dlg, FID_TITLEBAR), 2, 2); };
  const uint32_t active = titleColour(first), inactive = titleColour(second);
  ASSERT_NE(active, inactive);

  HWND target = Item(second, kTargetId);
  WinSetWindowText(target, "");
  pmtest::Click(target, 5, 5);
  pmtest::TypeText("D:");
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), second);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), target);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), second);
  char text[16];
  WinQueryWindowText(target, sizeof text, text);
  EXPECT_STREQ(text, "D:");
  EXPECT_EQ(titleColour(second), active);
  EXPECT_EQ(titleColour(first), inactive);

  EXPECT_TRUE(WinSetFocus(HWND_DESKTOP, Item(first, kSourceId)));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), first);
  EXPECT_EQ(titleColour(first), active);
  EXPECT_EQ(titleColour(second), inactive);
  // Activated again, the second dialog's focus is back in its field.
  WinSetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), target);
  WinDestroyWindow(first);
  WinDestroyWindow(second);
}

constexpr ULONG kDestroyYourself = WM_USER + 40;

MRESULT SelfDestroyingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != kDestroyYourself) return WinDefDlgProc(hwnd, msg, mp1, mp2);
  WinDestroyWindow(hwnd);
  return nullptr;
}

using CrossThreadModalLoop = Dialog;

// The loop runs on a thread of its own; the test's thread acts and then
// waits until every queue is idle: by then the loop must have ended.
TEST_F(CrossThreadModalLoop, EndsWithAnErrorAsSoonAsItsDialogIsDestroyed) {
  enum How { Posted, Sent, OwnerDestroyed };
  struct Case {
    const char* name;
    How how;
  } cases[] = {
      {"destroyed by a message posted to it", Posted},
      {"destroyed by a message sent from another thread", Sent},
      {"its owner destroyed from another thread", OwnerDestroyed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND owner = c.how == OwnerDestroyed ? Create(HWND_DESKTOP, 0, 0, 100, 100) : HWND_DESKTOP;
    QueueThread modal;
    std::atomic<HWND> dialog{NULLHANDLE};
    std::atomic<bool> ended{false};
    std::atomic<ULONG> result{0};
    modal.Start([&] {
      HWND dlg = WinLoadDlg(HWND_DESKTOP, owner, SelfDestroyingDlgProc, NULLHANDLE, kDialogId, nullptr);
      dialog = dlg;
      if (c.how == Posted) WinPostMsg(dlg, kDestroyYourself, nullptr, nullptr);
      result = WinProcessDlg(dlg);
      ended = true;
    });
    ASSERT_TRUE(pmtest::WaitIdle());
    ASSERT_NE(dialog.load(), NULLHANDLE);
    if (c.how == Sent) {
      EXPECT_FALSE(ended) << "modal before the message";
      WinSendMsg(dialog, kDestroyYourself, nullptr, nullptr);
    } else if (c.how == OwnerDestroyed) {
      EXPECT_FALSE(ended) << "modal before the owner goes";
      EXPECT_TRUE(WinDestroyWindow(owner));
    }
    ASSERT_TRUE(pmtest::WaitIdle());
    EXPECT_TRUE(ended) << "the loop still waits";
    EXPECT_FALSE(WinIsWindow(hab, dialog));
    // Lets a loop that failed to end go, so that the thread can be joined.
    if (!ended) WinPostQueueMsg(modal.Queue(), WM_QUIT, nullptr, nullptr);
    modal.Finish();
    EXPECT_EQ(result, DID_ERROR);
  }
}

TEST_F(Dialog, ItemTextAndMessagesByIdAndAMissingTemplate) {
  HWND dlg = Load();
  EXPECT_TRUE(WinSetDlgItemText(dlg, 106, "V2.1b(Build 402)"));
  char text[64];
  EXPECT_EQ(WinQueryDlgItemText(dlg, 106, sizeof text, text), 16u);
  EXPECT_STREQ(text, "V2.1b(Build 402)");
  EXPECT_EQ(WinQueryDlgItemText(dlg, 4242, sizeof text, text), 0u);
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(WinSetDlgItemText(dlg, 4242, "x"));
  EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dlg, kCloseId, BM_QUERYHILITE, nullptr, nullptr)), FALSE);
  EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, NULLHANDLE, 4242, nullptr), NULLHANDLE);
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, NULLHANDLE, 4242, nullptr), DID_ERROR);
  WinDestroyWindow(dlg);
}

TEST_F(Dialog, ItemsAreCheckedEnabledAndReadAsNumbersById) {
  HWND dlg = Load();
  HWND check = WinCreateWindow(dlg, WC_BUTTON, "Log", WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 50, 10, dlg, HWND_TOP, 200,
                               nullptr, nullptr);
  EXPECT_EQ(WinCheckButton(dlg, 200, 1), 0) << "the state before";
  EXPECT_EQ(LONGFROMMR(WinSendMsg(check, BM_QUERYCHECK, nullptr, nullptr)), 1u);
  EXPECT_EQ(WinCheckButton(dlg, 200, 0), 1);
  EXPECT_TRUE(WinEnableControl(dlg, kInstallId, FALSE));
  EXPECT_FALSE(WinIsWindowEnabled(Item(dlg, kInstallId)));
  EXPECT_TRUE(WinEnableControl(dlg, kInstallId, TRUE));
  EXPECT_TRUE(WinIsWindowEnabled(Item(dlg, kInstallId)));
  EXPECT_FALSE(WinEnableControl(dlg, 4242, TRUE)) << "no such item";

  struct Case {
    PCSZ text;
    BOOL fSigned;
    bool valid;
    SHORT value;
  } cases[] = {
      {"1200", FALSE, true, 1200},    {"  42 ", TRUE, true, 42},    {"-32768", TRUE, true, -32768},
      {"32767", TRUE, true, 32767},   {"32768", TRUE, false, 0},   {"65535", FALSE, true, SHORT(-1)},
      {"65536", FALSE, false, 0},     {"-1", FALSE, false, 0},     {"", TRUE, false, 0},
      {"12a", TRUE, false, 0},        {"1 2", TRUE, false, 0},     {"-", TRUE, false, 0},
      {"0000000001", FALSE, false, 0},
  };
  for (const Case& c : cases) {
    WinSetDlgItemText(dlg, kSourceId, c.text);
    SHORT value = 7;
    EXPECT_EQ(WinQueryDlgItemShort(dlg, kSourceId, &value, c.fSigned), c.valid ? TRUE : FALSE) << c.text;
    EXPECT_EQ(value, c.valid ? c.value : SHORT(7)) << c.text << ": left as it was when not valid";
  }
  SHORT value = 0;
  EXPECT_FALSE(WinQueryDlgItemShort(dlg, 4242, &value, TRUE));
  char text[16];
  EXPECT_TRUE(WinSetDlgItemShort(dlg, kSourceId, USHORT(-5), TRUE));
  WinQueryDlgItemText(dlg, kSourceId, sizeof text, text);
  EXPECT_STREQ(text, "-5");
  EXPECT_TRUE(WinSetDlgItemShort(dlg, kSourceId, USHORT(-5), FALSE));
  WinQueryDlgItemText(dlg, kSourceId, sizeof text, text);
  EXPECT_STREQ(text, "65531");
  EXPECT_FALSE(WinSetDlgItemShort(dlg, 4242, 1, TRUE));
  WinDestroyWindow(dlg);
}

TEST_F(Dialog, ItemsAreEnumeratedByTabStopAndGroup) {
  constexpr ULONG kName = 10, kFull = 21, kCustom = 22, kOff = 23, kLog = 30, kOk = 1;
  constexpr ULONG kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
  static const DLGITEM kItems[] = {
      {WC_ENTRYFIELD, kName, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 4, 80, 80, 10, nullptr, nullptr},
      {WC_BUTTON, kFull, "Full", kRadio | WS_GROUP | WS_TABSTOP, 4, 64, 60, 10, nullptr, nullptr},
      {WC_BUTTON, kCustom, "Custom", kRadio, 4, 54, 60, 10, nullptr, nullptr},
      {WC_BUTTON, kOff, "Off", kRadio | WS_TABSTOP | WS_DISABLED, 4, 44, 60, 10, nullptr, nullptr},
      {WC_BUTTON, kLog, "Log", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTO3STATE, 70, 64, 60, 10, nullptr, nullptr},
      {WC_BUTTON, kOk, "OK", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON, 4, 4, 40, 14, nullptr, nullptr},
  };
  static const DLGTEMPLATE kTemplate{"Enum", 0, FCF_DLGBORDER, 3, 20, 20, 140, 100, nullptr,
                                     static_cast<ULONG>(std::size(kItems)), kItems};
  HWND dlg = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, &kTemplate, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  struct Case {
    ULONG from;  // 0: none
    ULONG code;
    ULONG expected;  // 0: NULLHANDLE
  } cases[] = {
      {0, EDI_FIRSTTABITEM, kName},      {0, EDI_LASTTABITEM, kOk},
      {kName, EDI_NEXTTABITEM, kFull},   {kFull, EDI_NEXTTABITEM, kLog},  // past the disabled Off
      {kOk, EDI_NEXTTABITEM, kName},     {kName, EDI_PREVTABITEM, kOk},   // round the ends
      {kCustom, EDI_FIRSTGROUPITEM, kFull}, {kCustom, EDI_LASTGROUPITEM, kOff},
      {kFull, EDI_NEXTGROUPITEM, kCustom}, {kOff, EDI_NEXTGROUPITEM, kFull},
      {kFull, EDI_PREVGROUPITEM, kOff},  {kName, EDI_NEXTGROUPITEM, kName},  // alone in its group
      {kName, 99, 0},                    {0, EDI_NEXTTABITEM, 0},
  };
  for (const Case& c : cases) {
    HWND from = c.from ? WinWindowFromID(dlg, c.from) : NULLHANDLE;
    HWND found = WinEnumDlgItem(dlg, from, c.code);
    EXPECT_EQ(found ? WinQueryWindowUShort(found, QWS_ID) : 0, c.expected) << c.from << " code " << c.code;
  }
  EXPECT_EQ(WinEnumDlgItem(dlg, dlg, EDI_NEXTTABITEM), NULLHANDLE) << "not a child of the dialog";
  EXPECT_EQ(WinEnumDlgItem(NULLHANDLE, NULLHANDLE, EDI_FIRSTTABITEM), NULLHANDLE);

  // The check state of each kind, the third state of a three-state box,
  // and the length of an item's text.
  WinCheckButton(dlg, kCustom, 1);
  WinCheckButton(dlg, kLog, 2);
  for (auto [id, state] : {std::pair{kFull, 0}, {kCustom, 1}, {kLog, 2}, {4242u, 0}})
    EXPECT_EQ(WinQueryButtonCheckstate(dlg, id), state) << id;
  WinSetDlgItemText(dlg, kName, "twelve chars");
  EXPECT_EQ(WinQueryDlgItemTextLength(dlg, kName), 12);
  EXPECT_EQ(WinQueryDlgItemTextLength(dlg, kOk), 2);
  EXPECT_EQ(WinQueryDlgItemTextLength(dlg, 4242), 0);
  WinDestroyWindow(dlg);
}

TEST_F(Dialog, Screenshot) {
  BehaveLikeInstaller(false);
  HWND dlg = Load();
  WinSetWindowText(dlg, "");
  WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  ASSERT_TRUE(pmtest::WaitIdle());
  ASSERT_TRUE(pmtest::SaveWindowPng(dlg, PM_TEST_OUTPUT "/pm_dialog.png"));
  // The red rule is red, the dialog's face its background colour.
  SWP rule;
  WinQueryWindowPos(Item(dlg, kRuleId), &rule);
  EXPECT_EQ(pmtest::WindowPixel(dlg, rule.x + 5, rule.y), 0xFF0000u);
  EXPECT_EQ(pmtest::WindowPixel(dlg, rule.x + 5, rule.y - 3), 0xD6D3CCu);
  WinDestroyWindow(dlg);
}

}  // namespace
