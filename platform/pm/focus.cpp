// Keyboard focus, mouse capture, the active window and the pointer position.
#include "windowmanager.h"

using namespace pm;

extern "C" {

BOOL WinSetFocus(HWND, HWND hwndNewFocus) {
  WindowManager& wm = Wm();
  HWND old;
  HWND focus = hwndNewFocus == HWND_DESKTOP ? NULLHANDLE : hwndNewFocus;
  {
    std::lock_guard<std::mutex> guard(wm.lock);
    if (focus && !wm.windows.Find(focus)) return FALSE;
    old = wm.focus;
    if (old == focus) return TRUE;
    wm.focus = focus;
    if (!wm.windows.Find(old)) old = NULLHANDLE;
  }
  // The window losing the focus hears of it first, as its caret and
  // highlighting go before the new window's appear.
  if (old) WinSendMsg(old, WM_SETFOCUS, MPFROMLONG(focus), MPFROMLONG(FALSE));
  if (focus) WinSendMsg(focus, WM_SETFOCUS, MPFROMLONG(old), MPFROMLONG(TRUE));
  return TRUE;
}

HWND WinQueryFocus(HWND) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  return wm.windows.Find(wm.focus) ? wm.focus : NULLHANDLE;
}

BOOL WinSetCapture(HWND, HWND hwnd) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  if (hwnd == NULLHANDLE || hwnd == HWND_DESKTOP) {
    wm.capture = NULLHANDLE;
    return TRUE;
  }
  if (!wm.windows.Find(hwnd)) return FALSE;
  wm.capture = hwnd;
  return TRUE;
}

HWND WinQueryCapture(HWND) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  return wm.windows.Find(wm.capture) ? wm.capture : NULLHANDLE;
}

HWND WinQueryActiveWindow(HWND) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  return wm.windows.Find(wm.active) ? wm.active : NULLHANDLE;
}

BOOL WinQueryPointerPos(HWND, PPOINTL pptl) {
  if (!pptl) return FALSE;
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  *pptl = wm.pointerPosition;
  return TRUE;
}

}  // extern "C"
