#pragma once
// The installer's dialog and the defaults it starts with.
#include <platform/pm.h>

// Works out the default source (the current drive and directory), the
// default target ("<boot drive>:\Quorvane\") and the boot drive's letter,
// and logs both directories.
void SetDefaultDirectories();

// The dialog procedure. Close and the system menu's Close both post
// WM_QUIT, or while a run is under way ask whether to stop it; Install
// starts a run.
MRESULT InstallDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// After the dialog: waits for a run that is still under way.
void WaitForRun();
