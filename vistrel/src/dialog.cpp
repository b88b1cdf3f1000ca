#include <vistrel/dialog.h>

#include "dispatch.h"

MRESULT FrameworkDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) WinSetWindowPtr(hwnd, QWL_USER, mp2);
  if (C_DIALOG* object = BoundObject<C_DIALOG>(hwnd)) return object->DialogProc(msg, mp1, mp2);
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

C_DIALOG::C_DIALOG(C_WINDOW* owner, T_MSG_TABLE* table) : C_WINDOW_CHILD(owner, table) {}

void C_DIALOG::Create(int id) {
  HWND owner = parentObject->Window();
  HWND dialog = WinLoadDlg(HWND_DESKTOP, owner, FrameworkDialogProc, NULLHANDLE, static_cast<ULONG>(id), this);
  C_WINDOW::Create(owner, dialog);
}

ULONG C_DIALOG::Process() { return WinProcessDlg(window); }

void C_DIALOG::Close(int result) {
  WinSetWindowPtr(window, QWL_USER, nullptr);
  WinDismissDlg(window, static_cast<ULONG>(result));
}

MRESULT C_DIALOG::DialogProc(ULONG msg, void* mp1, void* mp2) {
  MRESULT result;
  if (DispatchThroughTables(this, messageTable, commandTable, msg, mp1, mp2, &result)) return result;
  return WinDefDlgProc(window, msg, mp1, mp2);
}
