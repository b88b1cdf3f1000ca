#include "dialog.h"

#include "dialogids.h"
#include "installer.h"
#include "productcontainer.h"
#include "worker.h"

#include <quorvane/quorvane.h>

#include <platform/dos.h>

namespace {

// Ends the dialog, and with it the program, with no run under way.
void Quit() { WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr); }

// A run under way is not left behind: Close asks to stop it instead, and
// the run stops between two steps, reporting the installation incomplete;
// the dialog stays, so that the report can be read.
void Close(HWND dialog) {
  InstallRun& run = installer.run;
  if (!run.underWay) return Quit();
  if (WinMessageBox(HWND_DESKTOP, dialog, "An installation is under way. Do you want to stop it?", kTitle, 0,
                    MB_YESNO | MB_WARNING) == MBID_YES)
    run.stop = true;
}

// The directories and the selection as the dialog shows them now.
RunPlan PlanOfDialog(HWND dialog) {
  RunPlan plan;
  char text[258];
  WinQueryDlgItemText(dialog, ID_SOURCE, sizeof text, text);
  plan.source = text;
  WinQueryDlgItemText(dialog, ID_TARGET, sizeof text, text);
  plan.target = text;
  if (C_CONTAINER_PROD* products = installer.products)
    for (void* r = products->FirstSelected(); r; r = products->NextSelected(r)) {
      const auto* record = static_cast<PRODUCT_RECORD*>(r);
      plan.applications.push_back({record->application, record->disk});
    }
  return plan;
}

// One run at a time, so that two never change the current directory under
// each other.
void StartRun(HWND dialog) {
  InstallRun& run = installer.run;
  if (run.underWay) return;
  run.underWay = true;
  run.stop = false;
  WinEnableControl(dialog, ID_INSTALL, FALSE);
  run.thread = std::thread(InstallThread, dialog, PlanOfDialog(dialog));
}

void RunEnded(HWND dialog) {
  InstallRun& run = installer.run;
  if (run.thread.joinable()) run.thread.join();
  run.underWay = false;
  WinEnableControl(dialog, ID_INSTALL, TRUE);
}

}  // namespace

void SetDefaultDirectories() {
  ULONG boot = 3;
  DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &boot, sizeof boot);
  std::snprintf(installer.bootDrive, sizeof installer.bootDrive, "%c", static_cast<char>('A' + boot - 1));
  ULONG drive = 0, map = 0;
  DosQueryCurrentDisk(&drive, &map);
  char directory[512] = {};
  ULONG size = sizeof directory;
  DosQueryCurrentDir(0, directory, &size);
  // The field holds 255 characters; a deeper start directory is cut there.
  std::snprintf(installer.defaultSource, sizeof installer.defaultSource, "%c:\\%.252s",
                static_cast<char>('A' + drive - 1), directory);
  installer.log->Write("Default Source:%s", installer.defaultSource);
  std::snprintf(installer.defaultTarget, sizeof installer.defaultTarget, "%s:\\Quorvane\\", installer.bootDrive);
  installer.log->Write("Default Target:%s", installer.defaultTarget);
}

MRESULT InstallDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      installer.products = new C_CONTAINER_PROD(dialog, WinWindowFromID(dialog, ID_PRODUCTS));
      installer.products->LoadCatalogue(installer.log);
      WinSetWindowText(WinWindowFromID(dialog, ID_VERSION), "V2.1b(Build 402)");
      WinSendDlgItemMsg(dialog, ID_SOURCE, EM_SETTEXTLIMIT, MPFROMLONG(256), nullptr);
      WinSendDlgItemMsg(dialog, ID_TARGET, EM_SETTEXTLIMIT, MPFROMLONG(256), nullptr);
      WinSetDlgItemText(dialog, ID_SOURCE, installer.defaultSource);
      WinSetDlgItemText(dialog, ID_TARGET, installer.defaultTarget);
      installer.statusEditor = new C_EDITOR(dialog, static_cast<unsigned long>(WinWindowFromID(dialog, ID_STATUS)));
      WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, ID_SOURCE));
      return MRFROMLONG(TRUE);
    case WM_COMMAND:
      switch (static_cast<USHORT>(SHORT1FROMMP(mp1))) {
        case ID_CLOSE: Close(dialog); break;
        case ID_INSTALL: StartRun(dialog); break;
      }
      return nullptr;
    case WM_HELP:
      WinSendMsg(installer.helpInstance, HM_DISPLAY_HELP, MPFROM2SHORT(100, 0), MPFROMLONG(HM_RESOURCEID));
      return nullptr;
    case WM_CLOSE:
      Close(dialog);
      return nullptr;
    case WM_RUNENDED:
      RunEnded(dialog);
      return nullptr;
    case WM_DESTROY:
      // The container still holds its records: their texts are released
      // while they can be found. A run under way has its own copy.
      delete installer.products;
      installer.products = nullptr;
      [[fallthrough]];
    default:
      return WinDefDlgProc(dialog, msg, mp1, mp2);
  }
}

void WaitForRun() {
  // Only a WM_QUIT from outside ends the dialog with a run under way; the
  // run ends after the step under way.
  InstallRun& run = installer.run;
  run.stop = true;
  if (run.thread.joinable()) run.thread.join();
}
