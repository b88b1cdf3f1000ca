// Creating the installer's dialog from the data pmrc made of
// install/resources/install.rc, beside creating it from a copy of the same
// template written by hand, as the installer's C++ held it before its
// script: both registered, both loaded by id.
#include "dialogids.h"

#include <platform/pm.h>

#include <benchmark/benchmark.h>

#include <iterator>

namespace {

const DLGPRESPARAM kTitleFont[] = {{PP_FONTNAMESIZE, 0, "24.Times New Roman Bold Italic"}, {0, 0, nullptr}};
const DLGPRESPARAM kHeadFont[] = {{PP_FONTNAMESIZE, 0, "18.Helv Bold Italic"}, {0, 0, nullptr}};
const DLGPRESPARAM kSmallFont[] = {{PP_FONTNAMESIZE, 0, "8.Helv"}, {0, 0, nullptr}};
const DLGPRESPARAM kRed[] = {{PP_FOREGROUNDCOLOR, 0xFF0000, nullptr}, {0, 0, nullptr}};

constexpr ULONG V = WS_VISIBLE;
constexpr ULONG kText = V | SS_TEXT;
constexpr ULONG kEntry = V | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL;

const DLGITEM kItems[] = {
    {WC_BUTTON, ID_CLOSE, "Close", V | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 20, 26, 51, 14, nullptr, nullptr},
    {WC_BUTTON, ID_HELPBUTTON, "Help", V | BS_PUSHBUTTON | BS_HELP, 20, 7, 51, 14, nullptr, nullptr},
    {WC_STATIC, ID_QUORVANE, "Quorvane", kText | DT_LEFT | DT_VCENTER, 4, 187, 129, 18, kTitleFont, nullptr},
    {WC_STATIC, ID_SUITE, "Orbitane Suite", kText | DT_LEFT | DT_TOP, 4, 172, 133, 17, kTitleFont, nullptr},
    {WC_STATIC, ID_MAKER, "Quorvane Software", kText | DT_RIGHT | DT_BOTTOM, 262, 192, 154, 13, kHeadFont, nullptr},
    {WC_STATIC, ID_INSTALLATION, "Installation", kText | DT_LEFT | DT_BOTTOM, 137, 192, 101, 13, kHeadFont, nullptr},
    {WC_STATIC, ID_VERSION, "", kText | DT_LEFT | DT_TOP, 139, 178, 92, 8, nullptr, nullptr},
    {WC_STATIC, ID_RULE, "", V | SS_FGNDRECT, 4, 171, 412, 1, kRed, nullptr},
    {WC_STATIC, ID_HEADRULE, "", V | SS_FGNDRECT, 135, 189, 281, 1, kRed, nullptr},
    {WC_STATIC, ID_RIGHTS, "(C) Copyright Quorvane Software 1994, 1996.", kText | DT_RIGHT | DT_TOP, 241, 180, 171, 7,
     kSmallFont, nullptr},
    {WC_STATIC, ID_RIGHTS2, "All Rights Reserved.", kText | DT_RIGHT | DT_TOP, 252, 173, 160, 7, kSmallFont, nullptr},
    {WC_STATIC, ID_SOURCELABEL, "Source directory:", kText | DT_RIGHT | DT_TOP, 5, 154, 88, 8, nullptr, nullptr},
    {WC_ENTRYFIELD, ID_SOURCE, "", kEntry, 99, 153, 293, 9, nullptr, nullptr},
    {WC_STATIC, ID_TARGETLABEL, "Target directory:", kText | DT_RIGHT | DT_TOP, 5, 142, 88, 8, nullptr, nullptr},
    {WC_ENTRYFIELD, ID_TARGET, "", kEntry, 99, 141, 293, 9, nullptr, nullptr},
    {WC_STATIC, ID_SELECTLABEL, "Select Application(s) to install:", kText | DT_RIGHT | DT_TOP, 5, 122, 140, 8, nullptr,
     nullptr},
    {WC_CONTAINER, ID_PRODUCTS, "", V | WS_TABSTOP | CCS_MULTIPLESEL | CCS_READONLY, 98, 57, 293, 61, nullptr, nullptr},
    {WC_BUTTON, ID_INSTALL, "Install", V | WS_TABSTOP | BS_PUSHBUTTON, 20, 80, 51, 14, nullptr, nullptr},
    {WC_STATIC, ID_STATUSLABEL, "Status:", kText | DT_LEFT | DT_TOP, 101, 44, 88, 8, nullptr, nullptr},
    {WC_MLE, ID_STATUS, "", V | MLS_BORDER | MLS_VSCROLL, 98, 8, 293, 35, nullptr, nullptr},
};

const DLGTEMPLATE kInstallDialog = {
    "", V, FCF_DLGBORDER | FCF_TITLEBAR | FCF_SYSMENU, ID_INSTALLDLG, 6, 20, 420, 206, nullptr,
    static_cast<ULONG>(std::size(kItems)), kItems};

// Beside the script's dialog, which is DLG_INSTALL.
constexpr ULONG kHandWritten = DLG_INSTALL + 1;

void CreateAndDestroy(benchmark::State& state, ULONG idDialog) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  RESOURCE reference{RT_DIALOG, kHandWritten, &kInstallDialog};
  WinRegisterResources(NULLHANDLE, &reference, 1);
  for (auto _ : state) {
    HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, idDialog, nullptr);
    if (!dlg) {
      state.SkipWithError("the dialog was not made");
      break;
    }
    state.PauseTiming();
    WinDestroyWindow(dlg);
    state.ResumeTiming();
  }
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

void InstallerDialogFromItsScript(benchmark::State& state) { CreateAndDestroy(state, DLG_INSTALL); }
BENCHMARK(InstallerDialogFromItsScript)->Unit(benchmark::kMicrosecond);

void InstallerDialogWrittenByHand(benchmark::State& state) { CreateAndDestroy(state, kHandWritten); }
BENCHMARK(InstallerDialogWrittenByHand)->Unit(benchmark::kMicrosecond);

}  // namespace
