// The window calls a C program makes for its menus, dialogs, rectangles
// and input, with INCL_WIN alone.
#define INCL_WIN
#include <os2.h>

#include "layouts.h"

ULONG CRectangleCalls(void) {
  RECTL a, b, both, copy;
  ULONG results = 0;
  WinSetRect(NULLHANDLE, &a, 0, 0, 10, 10);
  WinSetRect(NULLHANDLE, &b, 5, 5, 20, 30);
  if (WinUnionRect(NULLHANDLE, &both, &a, &b) && both.xRight == 20 && both.yTop == 30) results |= 1;
  if (WinCopyRect(NULLHANDLE, &copy, &both) && WinEqualRect(NULLHANDLE, &copy, &both)) results |= 2;
  if (WinSetRectEmpty(NULLHANDLE, &copy) && WinIsRectEmpty(NULLHANDLE, &copy)) results |= 4;
  return results;
}

ULONG CMenuAndDialogCalls(HWND hwndMenu, ULONG idItem, HWND hwndDlg, ULONG idCheck) {
  ULONG results = 0;
  if (WinCheckMenuItem(hwndMenu, idItem, TRUE) && WinIsMenuItemChecked(hwndMenu, idItem)) results |= 1;
  if (WinEnableMenuItem(hwndMenu, idItem, FALSE) && !WinIsMenuItemEnabled(hwndMenu, idItem) &&
      WinIsMenuItemValid(hwndMenu, idItem))
    results |= 2;
  if (WinSetMenuItemText(hwndMenu, idItem, "~Done")) results |= 4;
  if (WinQueryButtonCheckstate(hwndDlg, idCheck) == 1 && WinQueryDlgItemTextLength(hwndDlg, idCheck) == 4) results |= 8;
  if (WinEnumDlgItem(hwndDlg, NULLHANDLE, EDI_FIRSTTABITEM) == WinWindowFromID(hwndDlg, idCheck)) results |= 16;
  return results;
}

ULONG CEnumerationAndInputCalls(HAB hab, HWND hwndParent) {
  ULONG results = 0, children = 0;
  HENUM henum = WinBeginEnumWindows(hwndParent);
  POINTL where;
  while (WinGetNextWindow(henum)) ++children;
  if (WinEndEnumWindows(henum)) results |= children << 8;
  if (WinQueryDesktopWindow(hab, NULLHANDLE) == HWND_DESKTOP) results |= 1;
  if (WinQueryMsgPos(hab, &where) && WinQueryMsgTime(hab) == WinQueryMsgTime(hab)) results |= 2;
  if (WinGetKeyState(HWND_DESKTOP, VK_SHIFT) == 0) results |= 4;
  if (WinAlarm(HWND_DESKTOP, WA_NOTE) && !WinAlarm(HWND_DESKTOP, WA_ERROR + 1)) results |= 8;
  return results;
}
