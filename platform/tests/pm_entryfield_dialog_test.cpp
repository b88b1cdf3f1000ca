// Entry fields among every other control in one dialog, made from a
// template as programs make theirs, and saved as a screenshot for a person
// to look at.
#include "pm_fixture.h"

#include <string>

namespace {

const DLGPRESPARAM kTitleFont[] = {{PP_FONTNAMESIZE, 0, "24.Times New Roman Bold Italic"}, {}};
const DLGPRESPARAM kHeadingFont[] = {{PP_FONTNAMESIZE, 0, "18.Helv Bold Italic"}, {}};
const DLGPRESPARAM kSmallFont[] = {{PP_FONTNAMESIZE, 0, "8.Helv"}, {}};
const DLGPRESPARAM kRed[] = {{PP_FOREGROUNDCOLOR, 0xFF0000, nullptr}, {}};
const DLGPRESPARAM kWhite[] = {{PP_BACKGROUNDCOLOR, 0xFFFFFF, nullptr}, {}};  // shows the box it is centred in
const DLGPRESPARAM kStatusLook[] = {{PP_FONTNAMESIZE, 0, "10.Helv"},
                                    {PP_BACKGROUNDCOLOR, 0xCCCCCC, nullptr},
                                    {PP_FOREGROUNDCOLOR, 0x000000, nullptr},
                                    {}};
SLDCDATA kPercentScale{sizeof(SLDCDATA), 100, 0, 0, 0};

constexpr ULONG kSourceId = 109, kTargetId = 110, kStatusId = 111, kListId = 113, kPercentId = 120,
                kScrollId = 121, kRuleId = 103, kCloseId = 1;
constexpr ULONG kField = WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL;
constexpr ULONG kRight = WS_VISIBLE | SS_TEXT | DT_RIGHT | DT_VCENTER;

const DLGITEM kItems[] = {
    {WC_STATIC, 101, "Quorvane", WS_VISIBLE | SS_TEXT | DT_VCENTER, 4, 178, 130, 20, kTitleFont, nullptr},
    {WC_STATIC, 117, "Installation", WS_VISIBLE | SS_TEXT | DT_BOTTOM, 140, 182, 100, 13, kHeadingFont, nullptr},
    {WC_STATIC, kRuleId, "", WS_VISIBLE | SS_FGNDRECT, 4, 176, 312, 1, kRed, nullptr},
    {WC_STATIC, 106, "Rights notice, right aligned", WS_VISIBLE | SS_TEXT | DT_RIGHT, 150, 166, 166, 7, kSmallFont,
     nullptr},
    {WC_STATIC, 108, "Source directory:", kRight, 4, 150, 70, 10, nullptr, nullptr},
    {WC_ENTRYFIELD, kSourceId, "A:\\", kField, 80, 150, 160, 10, nullptr, nullptr},
    {WC_STATIC, 112, "Target directory:", kRight, 4, 136, 70, 10, nullptr, nullptr},
    {WC_ENTRYFIELD, kTargetId, "C:\\Quorvane\\", kField, 80, 136, 160, 10, nullptr, nullptr},
    {WC_STATIC, 118, "Centred", WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER, 250, 136, 66, 24, kWhite, nullptr},
    {WC_LISTBOX, kListId, "", WS_VISIBLE | WS_TABSTOP, 80, 60, 100, 68, nullptr, nullptr},
    {WC_BUTTON, 130, "Add to LIBPATH", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 190, 114, 120, 10, nullptr,
     nullptr},
    {WC_BUTTON, 131, "Full", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 190, 102, 60, 10, nullptr,
     nullptr},
    {WC_BUTTON, 132, "Minimal", WS_VISIBLE | BS_AUTORADIOBUTTON, 250, 102, 60, 10, nullptr, nullptr},
    {WC_SLIDER, kPercentId, nullptr,
     WS_VISIBLE | WS_GROUP | WS_TABSTOP | SLS_HORIZONTAL | SLS_BOTTOM | SLS_READONLY | SLS_RIBBONSTRIP, 190, 86, 120,
     8, nullptr, &kPercentScale},
    {WC_SCROLLBAR, kScrollId, "", WS_VISIBLE | SBS_HORZ, 190, 70, 120, 8, nullptr, nullptr},
    {WC_ENTRYFIELD, kStatusId, "", WS_VISIBLE | ES_READONLY, 80, 42, 236, 10, kStatusLook, nullptr},
    {WC_BUTTON, 114, "Install", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 10, 80, 51, 14, nullptr, nullptr},
    {WC_BUTTON, kCloseId, "Close", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 10, 26, 51, 14, nullptr,
     nullptr},
    {WC_BUTTON, 998, "Help", WS_VISIBLE | BS_PUSHBUTTON | BS_HELP, 10, 7, 51, 14, nullptr, nullptr},
};

const DLGTEMPLATE kDialog{"Every control", 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, 100, 6, 20, 320, 202,
                          nullptr, static_cast<ULONG>(std::size(kItems)), kItems};

using ControlsDialog = PmTest;

TEST_F(ControlsDialog, EveryControlOfATemplateIsMadeAndDrawn) {
  ASSERT_TRUE(pmtest::UseTestFonts());
  HWND dialog = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, &kDialog, nullptr);
  ASSERT_NE(dialog, NULLHANDLE);
  for (const DLGITEM& item : kItems) EXPECT_NE(WinWindowFromID(dialog, item.id), NULLHANDLE) << item.id;
  WinSetWindowPos(dialog, HWND_TOP, 20, 20, 0, 0, SWP_MOVE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);

  // What the installer and the libraries do to theirs.
  WinSendDlgItemMsg(dialog, kSourceId, EM_SETTEXTLIMIT, MPFROMLONG(256), nullptr);
  WinSetDlgItemText(dialog, kSourceId, "A:\\Some\\longer\\path\\to\\the\\installation\\files");
  WinSetDlgItemText(dialog, kStatusId, "Copying base.zip: 3 of 7");
  for (PCSZ item : {"News", "Mail", "FTP", "Gopher", "Ping", "Explorer", "Telnet"})
    WinSendDlgItemMsg(dialog, kListId, LM_INSERTITEM, MPFROMLONG(USHORT(LIT_SORTASCENDING)), MPFROMP(item));
  WinSendDlgItemMsg(dialog, kListId, LM_SELECTITEM, MPFROMLONG(2), MPFROMLONG(TRUE));
  WinSendDlgItemMsg(dialog, kPercentId, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
                    MPFROMLONG(33));
  WinSendDlgItemMsg(dialog, kScrollId, SBM_SETSCROLLBAR, MPFROMLONG(4), MPFROM2SHORT(0, 10));
  WinSendDlgItemMsg(dialog, kScrollId, SBM_SETTHUMBSIZE, MPFROM2SHORT(3, 13), nullptr);
  HWND target = WinWindowFromID(dialog, kTargetId);
  WinSetFocus(HWND_DESKTOP, target);
  WinSendMsg(target, EM_SETSEL, MPFROM2SHORT(3, 11), nullptr);  // "Quorvane" selected
  ASSERT_TRUE(pmtest::WaitIdle());

  // The person's focus, the text limit and the progress took effect.
  char source[300];
  WinQueryDlgItemText(dialog, kSourceId, sizeof source, source);
  EXPECT_STREQ(source, "A:\\Some\\longer\\path\\to\\the\\installation\\files");
  EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dialog, kPercentId, SLM_QUERYSLIDERINFO,
                                           MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), nullptr)),
            33);
  EXPECT_EQ(pmtest::WindowPixel(target, 0, 0), 0x2F6DB5u);  // the focus frame
  EXPECT_EQ(pmtest::WindowPixel(WinWindowFromID(dialog, kStatusId), 1, 1), 0xCCCCCCu);
  EXPECT_TRUE(pmtest::SaveWindowPng(dialog, std::string(PM_TEST_OUTPUT "/pm_controls_dialog.png")));
  WinDestroyWindow(dialog);
}

std::vector<USHORT> commands;

MRESULT RecordingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND) {
    commands.push_back(USHORT(SHORT1FROMMP(mp1)));
    return nullptr;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// The controls leave Tab and Enter to the dialog: Tab goes on to the next
// field, Enter presses the default button.
TEST_F(ControlsDialog, TabAndEnterInAFieldReachTheDialog) {
  commands.clear();
  HWND dialog = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, RecordingDlgProc, &kDialog, nullptr);
  ASSERT_NE(dialog, NULLHANDLE);
  WinSetWindowPos(dialog, HWND_TOP, 20, 20, 0, 0, SWP_MOVE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, kSourceId));
  pmtest::TypeText("x");
  pmtest::PressKey(VK_TAB);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dialog, kTargetId));
  pmtest::PressKey(VK_ENTER);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(commands, std::vector<USHORT>{kCloseId});
  char source[16];
  WinQueryDlgItemText(dialog, kSourceId, sizeof source, source);
  EXPECT_STREQ(source, "xA:\\");
  WinDestroyWindow(dialog);
}

}  // namespace
