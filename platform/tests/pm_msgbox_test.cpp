// Message boxes shown by a worker thread with its own queue over a dialog
// of the test's thread, answered through the test driver as a person would.
#include "pm_dialog_template.h"
#include "pm_fixture.h"

#include <atomic>

namespace {

std::string WindowText(HWND hwnd) {
  char text[64];
  WinQueryWindowText(hwnd, sizeof text, text);
  return text;
}

class CrossThreadMessageBox : public PmTest {
 protected:
  void SetUp() override {
    PmTest::SetUp();
    ASSERT_TRUE(pmtest::UseTestFonts());
    RegisterInstallerTemplate();
    dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, kDialogId, nullptr);
    ASSERT_NE(dialog, NULLHANDLE);
    WinSetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  }
  void TearDown() override {
    WinDestroyWindow(dialog);
    PmTest::TearDown();
  }
  // Starts the box on the worker and waits until it is up.
  pmtest::MessageBoxInfo Show(PCSZ text, PCSZ title, ULONG style) {
    answer = 0;
    worker.Start([=, this] { answer = WinMessageBox(HWND_DESKTOP, dialog, text, title, 0, style); });
    EXPECT_TRUE(pmtest::WaitIdle());
    std::vector<pmtest::MessageBoxInfo> open = pmtest::OpenMessageBoxes();
    EXPECT_EQ(open.size(), 1u);
    return open.empty() ? pmtest::MessageBoxInfo{} : open[0];
  }
  ULONG Answer() {
    worker.Finish();
    return answer;
  }

  HWND dialog = NULLHANDLE;
  QueueThread worker;
  std::atomic<ULONG> answer{0};
};

TEST_F(CrossThreadMessageBox, WorkerGetsThePressedButtonWhileTheDialogRepaints) {
  pmtest::MessageBoxInfo box =
      Show("Would you like your CONFIG.SYS File modified automatically?", "Orbitane Install", MB_YESNO | MB_WARNING);
  EXPECT_EQ(box.text, "Would you like your CONFIG.SYS File modified automatically?");
  EXPECT_EQ(box.title, "Orbitane Install");
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_FALSE(WinIsWindowEnabled(dialog)) << "modal to its owner";
  // The dialog's thread goes on painting under the box.
  SWP rule;
  WinQueryWindowPos(WinWindowFromID(dialog, kRuleId), &rule);
  WinInvalidateRect(dialog, nullptr, TRUE);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_FALSE(WinQueryUpdateRect(dialog, nullptr));
  EXPECT_EQ(pmtest::WindowPixel(dialog, rule.x + 2, rule.y), 0xFF0000u);
  ASSERT_TRUE(pmtest::PressMessageBoxButton(box.hwnd, "No"));
  EXPECT_EQ(Answer(), MBID_NO);
  EXPECT_TRUE(pmtest::OpenMessageBoxes().empty());
  EXPECT_TRUE(WinIsWindowEnabled(dialog));
}

TEST_F(CrossThreadMessageBox, EachStyleOffersItsButtonsAndAnswersWithTheirIds) {
  struct Case {
    ULONG style;
    std::vector<std::string> buttons;
    const char* press;
    ULONG expected;
  } cases[] = {
      {MB_OK | MB_ERROR, {"OK"}, "OK", MBID_OK},
      {MB_OKCANCEL | MB_WARNING, {"OK", "Cancel"}, "Cancel", MBID_CANCEL},
      {MB_YESNO | MB_QUERY, {"Yes", "No"}, "Yes", MBID_YES},
      {MB_YESNOCANCEL | MB_INFORMATION, {"Yes", "No", "Cancel"}, "Cancel", MBID_CANCEL},
      {MB_RETRYCANCEL | MB_ICONHAND, {"Retry", "Cancel"}, "Retry", MBID_RETRY},
      {MB_ABORTRETRYIGNORE | MB_MOVEABLE, {"Abort", "Retry", "Ignore"}, "Ignore", MBID_IGNORE},
      {MB_CANCEL | MB_ICONEXCLAMATION | MB_SYSTEMMODAL, {"Cancel"}, "Cancel", MBID_CANCEL},
      {MB_ENTER | MB_NOICON, {"Enter"}, "Enter", MBID_ENTER},
      {MB_ENTERCANCEL | MB_ICONASTERISK, {"Enter", "Cancel"}, "Enter", MBID_ENTER},
  };
  for (const Case& c : cases) {
    pmtest::MessageBoxInfo box = Show("Text", "Title", c.style);
    EXPECT_EQ(box.buttons, c.buttons) << c.style;
    ASSERT_TRUE(pmtest::PressMessageBoxButton(box.hwnd, c.press));
    EXPECT_EQ(Answer(), c.expected) << c.style;
  }
}

TEST_F(CrossThreadMessageBox, KeysAnswerTheDefaultButtonAndEscCancelsOnlyWhereItCan) {
  struct Case {
    ULONG style;
    USHORT key;
    ULONG expected;  // 0: the box stays open
  } cases[] = {
      {MB_YESNO, VK_ENTER, MBID_YES},
      {MB_YESNO | MB_DEFBUTTON2, VK_ENTER, MBID_NO},
      {MB_OKCANCEL, VK_ESC, MBID_CANCEL},
      {MB_OK, VK_ESC, MBID_OK},
      {MB_YESNO, VK_ESC, 0},
  };
  for (const Case& c : cases) {
    pmtest::MessageBoxInfo box = Show("Text", "Title", c.style);
    pmtest::PressKey(c.key);
    ASSERT_TRUE(pmtest::WaitIdle());
    if (c.expected == 0) {
      EXPECT_EQ(pmtest::OpenMessageBoxes().size(), 1u) << c.style;
      pmtest::PressMessageBoxButton(box.hwnd, "No");
      EXPECT_EQ(Answer(), MBID_NO);
    } else {
      EXPECT_EQ(Answer(), c.expected) << c.style;
    }
  }
}

TEST_F(CrossThreadMessageBox, LongTextIsWrappedInsideTheBoxAndTheBoxSitsOverItsOwner) {
  std::string text =
      "Target directory was not created.  If you are installing to a subdirectory, make sure the parent directory "
      "exists";
  pmtest::MessageBoxInfo box = Show(text.c_str(), "Orbitane Install", MB_OK | MB_ERROR);
  HWND label = pmtest::FindWindowByText(box.hwnd, text.c_str());
  ASSERT_NE(label, NULLHANDLE);
  SWP boxPos, labelPos, ownerPos;
  WinQueryWindowPos(box.hwnd, &boxPos);
  WinQueryWindowPos(label, &labelPos);
  WinQueryWindowPos(dialog, &ownerPos);
  HPS hps = WinGetPS(label);
  LONG oneLine = GpiQueryFontHeight(hps, nullptr, nullptr);
  LONG fullWidth = GpiQueryTextWidth(hps, -1, text.c_str());
  WinReleasePS(hps);
  EXPECT_GE(labelPos.cy, 2 * oneLine) << "more than one line";
  EXPECT_LT(labelPos.cx, fullWidth);
  EXPECT_LE(labelPos.x + labelPos.cx, boxPos.cx);
  EXPECT_LE(boxPos.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
  EXPECT_NEAR(boxPos.x + boxPos.cx / 2, ownerPos.x + ownerPos.cx / 2, 1);
  pmtest::PressMessageBoxButton(box.hwnd, "OK");
  EXPECT_EQ(Answer(), MBID_OK);
}

// The control that had the focus has it again once a box over its dialog is
// answered, whether the box ran on the dialog's thread or on a worker's:
// typing goes on there, and Enter does not press the dialog's default button.
TEST_F(CrossThreadMessageBox, FocusComesBackToTheControlAfterABox) {
  HWND source = WinWindowFromID(dialog, kSourceId);
  for (bool worker : {false, true}) {
    SCOPED_TRACE(worker ? "box on a worker thread" : "box on the dialog's thread");
    WinSetWindowText(source, "");
    WinSetFocus(HWND_DESKTOP, source);
    ASSERT_TRUE(pmtest::WaitIdle());
    if (worker) {
      Show("Installation complete", "Orbitane Install", MB_OK);
      pmtest::PressKey(VK_ENTER);
      EXPECT_EQ(Answer(), MBID_OK);
    } else {
      pmtest::PressKey(VK_ENTER);  // waits for the box's modal loop
      EXPECT_EQ(WinMessageBox(HWND_DESKTOP, dialog, "Installation complete", "Orbitane Install", 0, MB_OK), MBID_OK);
    }
    ASSERT_TRUE(pmtest::WaitIdle());
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), source);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dialog);
    pmtest::TypeText("C:");
    ASSERT_TRUE(pmtest::WaitIdle());
    EXPECT_EQ(WindowText(source), "C:");
  }
}

// The owner goes while the worker's box is up (the installer's dialog
// closed under it): the box goes with it and the worker carries on.
TEST_F(CrossThreadMessageBox, BoxWhoseOwnerIsDestroyedAnswersAnErrorAndLeavesTheList) {
  Show("Please insert Installation disk #2 into A:\\", "Orbitane Install", MB_OKCANCEL);
  EXPECT_TRUE(WinDestroyWindow(dialog));
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_TRUE(pmtest::OpenMessageBoxes().empty());
  // A loop that failed to end would keep the worker for ever.
  if (!pmtest::OpenMessageBoxes().empty()) WinPostQueueMsg(worker.Queue(), WM_QUIT, nullptr, nullptr);
  EXPECT_EQ(Answer(), MBID_ERROR);
}

TEST_F(CrossThreadMessageBox, ScreenshotsOfEachIcon) {
  struct Case {
    ULONG style;
    const char* file;
    uint32_t iconColor;  // the icon's main colour, in the middle of its left half
  } cases[] = {
      {MB_OK | MB_ERROR, "pm_msgbox_error.png", 0xC81E1E},
      {MB_OKCANCEL | MB_WARNING, "pm_msgbox_warning.png", 0xF0C020},
      {MB_OK | MB_INFORMATION, "pm_msgbox_information.png", 0x2F6DB5},
      {MB_YESNOCANCEL | MB_QUERY, "pm_msgbox_query.png", 0x2A7F62},
  };
  for (const Case& c : cases) {
    pmtest::MessageBoxInfo box = Show("Please insert Installation disk #2 into A:\\", "Orbitane Install", c.style);
    HWND icon = pmtest::FindWindowByClass(box.hwnd, "#5");
    ASSERT_NE(icon, NULLHANDLE);
    EXPECT_EQ(pmtest::WindowPixel(icon, 10, 14), c.iconColor) << c.file;
    EXPECT_TRUE(pmtest::SaveWindowPng(box.hwnd, std::string(PM_TEST_OUTPUT "/") + c.file));
    pmtest::PressKey(VK_ENTER);
    Answer();
  }
}

}  // namespace
