// install: the suite's installer, started from the directory that holds the
// installation files. It keeps install.log there and shows one dialog until
// Close.
#include "dialog.h"
#include "dialogids.h"
#include "installer.h"

#include <quorvane/quorvane.h>

int main() {
  HAB hab = installer.anchorBlock = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);

  HELPINIT help{};
  help.cb = sizeof help;
  help.phtHelpTable = PHELPTABLEFROMRESID(1);
  help.pszHelpWindowTitle = const_cast<char*>("Help for Installation");
  help.fShowPanelId = CMIC_HIDE_PANEL_ID;
  help.pszHelpLibraryName = const_cast<char*>("orbitane.hlp");
  installer.helpInstance = WinCreateHelpInstance(hab, &help);

  installer.log = new C_LOG("install.log", 1, hab);
  installer.log->Open();
  installer.log->Write("Log Started");
  SetDefaultDirectories();

  WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, InstallDlgProc, NULLHANDLE, DLG_INSTALL, nullptr);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WaitForRun();
  // The run, which writes to the status field too, is over.
  delete installer.statusEditor;
  installer.statusEditor = nullptr;

  installer.log->Close();
  delete installer.log;
  installer.log = nullptr;
  WinDestroyHelpInstance(installer.helpInstance);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
