// The help manager: a dialog's Help button and F1 show help panel 100 of the
// library in a help window; what cannot be found is reported in a message
// box. The dialog and the help instance live on a worker thread with its
// own queue, as in a program, so that the test drives them from outside.
#include "dos/hostfiles.h"
#include "pm_dialog_template.h"
#include "pm_fixture.h"

#include <testing/tempdrives.h>

#include <atomic>
#include <filesystem>
#include <sstream>

namespace {

constexpr const char* kLibrary =
    ".* Help for the installer\r\n"
    ".panel 100 Installing Orbitane\r\n"
    "Choose the applications to install from the list, check the source\r\n"
    "and target directories and press Install.\r\n"
    "\r\n"
    "Each step of the installation is shown in the status field and written to install.log.\r\n"
    ".panel 200 Other panel\r\n"
    "Not this one.\r\n";

HWND helpInstance = NULLHANDLE;
std::atomic<ULONG> lastResult{0};

// The installer's dialog procedure, as far as help goes.
MRESULT InstallerDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_HELP) {
    lastResult = LONGFROMMR(WinSendMsg(helpInstance, HM_DISPLAY_HELP, MPFROM2SHORT(100, 0), MPFROMLONG(HM_RESOURCEID)));
    return nullptr;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class Help : public PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    ASSERT_TRUE(pmtest::UseTestFonts());
    RegisterInstallerTemplate();
    std::filesystem::create_directories(drives.Host('C', "help"));
    WriteHostFile(drives.Host('C', "help/ORBITANE.HLP"), kLibrary);
    WriteHostFile(drives.Host('C', "help/extra.hlp"), ".panel 300 Elsewhere\nText.\n");
    drives.SetEnv("HELP", "C:\\nothing;c:\\HELP\\");
  }
  void TearDown() override {
    worker.Run([this] {
      WinDestroyWindow(dialog);
      WinDestroyHelpInstance(helpInstance);
    });
    PmTest::TearDown();
  }

  // The installer's start: a help instance with its HELPINIT, then the
  // dialog, active.
  void Start(const char* libraries) {
    lastResult = 0xFFFF;
    worker.Run([this, libraries] {
      HELPINIT init = {};
      init.cb = sizeof init;
      init.phtHelpTable = PHELPTABLEFROMRESID(1);  // the program carries no help table
      init.pszHelpWindowTitle = const_cast<PSZ>("Help for Installation");
      init.fShowPanelId = CMIC_HIDE_PANEL_ID;
      init.pszHelpLibraryName = const_cast<PSZ>(libraries);
      helpInstance = WinCreateHelpInstance(WinQueryAnchorBlock(HWND_DESKTOP), &init);
      initResult = init.ulReturnCode;
      dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, InstallerDlgProc, NULLHANDLE, kDialogId, nullptr);
      WinSetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
      WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, kSourceId));
    });
    ASSERT_NE(helpInstance, NULLHANDLE);
    ASSERT_EQ(initResult, 0u);
    ASSERT_TRUE(pmtest::WaitIdle());
  }
  void PressHelpButton() {
    HWND button = WinWindowFromID(dialog, kHelpId);
    SWP swp;
    WinQueryWindowPos(button, &swp);
    pmtest::Click(button, swp.cx / 2, swp.cy / 2);
    ASSERT_TRUE(pmtest::WaitIdle());
  }
  // The help windows open, as the task list shows them.
  std::vector<pmtest::TaskListEntry> HelpWindows() {
    std::vector<pmtest::TaskListEntry> found;
    for (const auto& entry : pmtest::TaskList())
      if (entry.frame != dialog) found.push_back(entry);
    return found;
  }
  static std::string TextOf(HWND hwnd) {
    std::string text(WinQueryWindowTextLength(hwnd) + 1, '\0');
    text.resize(WinQueryWindowText(hwnd, static_cast<LONG>(text.size()), text.data()));
    return text;
  }

  testing_support::TempDrives drives;
  QueueThread worker;
  HWND dialog = NULLHANDLE;
  ULONG initResult = 0;
};

TEST_F(Help, HelpButtonAndF1ShowPanel100InAHelpWindow) {
  Start("extra.hlp orbitane.hlp");
  PressHelpButton();
  EXPECT_EQ(lastResult, 0u);
  std::vector<pmtest::TaskListEntry> windows = HelpWindows();
  ASSERT_EQ(windows.size(), 1u);
  HWND frame = windows[0].frame;
  EXPECT_EQ(windows[0].title, "Installing Orbitane");
  HWND text = pmtest::FindWindowByClass(frame, "#10");
  ASSERT_NE(text, NULLHANDLE);
  EXPECT_TRUE(WinIsWindowVisible(text));

  // The paragraphs come back when the wrapped lines are joined again, and
  // each line fits the window.
  std::string shown = TextOf(text);
  std::string joined;
  std::istringstream lines(shown);
  RECTL area;
  WinQueryWindowRect(text, &area);
  HPS hps = WinGetPS(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // the MLE gives CR LF
    joined += line.empty() ? "|" : (joined.empty() || joined.back() == '|' ? "" : " ") + line;
    EXPECT_LT(GpiQueryTextWidth(hps, static_cast<LONG>(line.size()), line.c_str()), area.xRight - 20) << line;
  }
  WinReleasePS(hps);
  EXPECT_EQ(joined,
            "Choose the applications to install from the list, check the source and target directories and press "
            "Install.|Each step of the installation is shown in the status field and written to install.log.");
  EXPECT_GT(std::count(shown.begin(), shown.end(), '\n'), 2) << "long paragraphs are wrapped";
  EXPECT_TRUE(pmtest::SaveWindowPng(frame, PM_TEST_OUTPUT "/pm_help_panel.png"));
  // A narrower window wraps the text again.
  SWP swp;
  WinQueryWindowPos(frame, &swp);
  worker.Run([&] { WinSetWindowPos(frame, NULLHANDLE, 0, 0, swp.cx / 2, swp.cy, SWP_SIZE); });
  ASSERT_TRUE(pmtest::WaitIdle());
  std::string narrower = TextOf(text);
  EXPECT_GT(std::count(narrower.begin(), narrower.end(), '\n'), std::count(shown.begin(), shown.end(), '\n'));

  // Closed like any frame; the program's loop goes on, the dialog is active
  // again, and F1 opens help again.
  WinPostMsg(frame, WM_SYSCOMMAND, MPFROM2SHORT(SC_CLOSE, 0), MPFROM2SHORT(CMDSRC_MENU, 0));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, frame));
  EXPECT_TRUE(WinIsWindow(NULLHANDLE, dialog));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dialog);
  lastResult = 0xFFFF;
  pmtest::PressKey(VK_F1);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(lastResult, 0u);
  ASSERT_EQ(HelpWindows().size(), 1u);
  // Asking again while it is open reuses the window.
  PressHelpButton();
  EXPECT_EQ(lastResult, 0u);
  EXPECT_EQ(HelpWindows().size(), 1u);
}

TEST_F(Help, WhatCannotBeFoundIsNamedInAMessageBox) {
  WriteHostFile(drives.Host('C', "help/broken.hlp"), "text before any panel\n");
  WriteHostFile(drives.Host('C', "help/short.hlp"), ".panel 200 Other\nText.\n");
  struct Case {
    const char* libraries;
    const char* message;
    ULONG result;
  } cases[] = {
      {"missing.hlp", "The help library missing.hlp was not found.", HMERR_LOAD_LIBRARY},
      {"broken.hlp", "The help library broken.hlp is not a help library (line 1).", HMERR_LOAD_LIBRARY},
      {"short.hlp", "Help panel 100 is not in the help library short.hlp.", HMERR_PANEL_NOT_FOUND},
      {"", "No help library was named for this program.", HMERR_LOAD_LIBRARY},
  };
  bool saved = false;
  for (const Case& c : cases) {
    Start(c.libraries);
    // The box is modal on the dialog's thread: the help request returns once
    // it is answered.
    pmtest::PressKey(VK_F1);
    ASSERT_TRUE(pmtest::WaitIdle());
    std::vector<pmtest::MessageBoxInfo> boxes = pmtest::OpenMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.libraries;
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].title, "Help for Installation");
    EXPECT_EQ(boxes[0].buttons, (std::vector<std::string>{"OK"}));
    if (!saved) saved = pmtest::SaveWindowPng(boxes[0].hwnd, PM_TEST_OUTPUT "/pm_help_missing.png");
    ASSERT_TRUE(pmtest::PressMessageBoxButton(boxes[0].hwnd, "OK"));
    ASSERT_TRUE(pmtest::WaitIdle());
    EXPECT_EQ(lastResult, c.result) << c.libraries;
    EXPECT_TRUE(HelpWindows().empty());
    worker.Run([this] {
      WinDestroyWindow(dialog);
      WinDestroyHelpInstance(helpInstance);
    });
  }
  EXPECT_TRUE(saved);
  Start("orbitane.hlp");  // for TearDown
}

// A book viewer opens the library where it begins: the first library's
// panel of the lowest id, however low the ids of the libraries after it.
TEST_F(Help, ContentsShowTheFirstLibrarysFirstPanel) {
  Start("extra.hlp orbitane.hlp");
  ULONG result = 0xFFFF;
  worker.Run([&] { result = LONGFROMMR(WinSendMsg(helpInstance, HM_HELP_CONTENTS, nullptr, nullptr)); });
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(result, 0u);
  ASSERT_EQ(HelpWindows().size(), 1u);
  EXPECT_EQ(HelpWindows()[0].title, "Elsewhere");
  worker.Run([this] {
    WinDestroyWindow(dialog);
    WinDestroyHelpInstance(helpInstance);
  });

  WriteHostFile(drives.Host('C', "help/empty.hlp"), ".* nothing written yet\n");
  Start("empty.hlp");
  WinPostMsg(helpInstance, HM_HELP_CONTENTS, nullptr, nullptr);
  ASSERT_TRUE(pmtest::WaitIdle());
  std::vector<pmtest::MessageBoxInfo> boxes = pmtest::OpenMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The help library empty.hlp has no panels.");
  ASSERT_TRUE(pmtest::PressMessageBoxButton(boxes[0].hwnd, "OK"));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_TRUE(HelpWindows().empty());
}

TEST_F(Help, InstancesAreTiedToWindowsAndGoAway) {
  Start("orbitane.hlp");
  HWND item = WinWindowFromID(dialog, kSourceId);
  EXPECT_EQ(WinQueryHelpInstance(item), NULLHANDLE);
  EXPECT_TRUE(WinAssociateHelpInstance(helpInstance, dialog));
  EXPECT_EQ(WinQueryHelpInstance(item), helpInstance);
  EXPECT_FALSE(WinAssociateHelpInstance(dialog, item)) << "not a help instance";
  EXPECT_TRUE(WinAssociateHelpInstance(NULLHANDLE, dialog));
  EXPECT_EQ(WinQueryHelpInstance(item), NULLHANDLE);
  EXPECT_TRUE(WinAssociateHelpInstance(helpInstance, dialog));

  // The help window goes with its instance, and so does the tie.
  PressHelpButton();
  ASSERT_EQ(HelpWindows().size(), 1u);
  HWND frame = HelpWindows()[0].frame;
  BOOL destroyed = FALSE;
  worker.Run([&] { destroyed = WinDestroyHelpInstance(helpInstance); });
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, frame));
  EXPECT_EQ(WinQueryHelpInstance(item), NULLHANDLE);
  EXPECT_FALSE(WinDestroyHelpInstance(helpInstance));

  HELPINIT tooShort = {};
  tooShort.cb = 8;
  EXPECT_EQ(WinCreateHelpInstance(hab, &tooShort), NULLHANDLE);
  EXPECT_EQ(tooShort.ulReturnCode, HMERR_INVALID_INIT);
  EXPECT_EQ(WinCreateHelpInstance(hab, nullptr), NULLHANDLE);
  worker.Run([this] { WinDestroyWindow(dialog); });
  Start("orbitane.hlp");  // for TearDown
}

}  // namespace
