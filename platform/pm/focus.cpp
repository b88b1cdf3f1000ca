// Keyboard focus, mouse capture, the active window and the pointer position.
#include "windowmanager.h"

namespace pm {

namespace {

// The top-level window the focus leaves keeps where it was inside it.
void RememberFocusLocked(Window* from, const Window* nextTop) {
  if (Window* top = TopLevelLocked(from); top && top != nextTop) top->focusSave = from->handle;
}

}  // namespace

Window* TopLevelLocked(Window* w) {
  WindowManager& wm = Wm();
  while (w && w->parent && w->parent != &wm.desktop) w = w->parent;
  return w && w->parent == &wm.desktop ? w : nullptr;
}

FocusChange MoveFocusLocked(Window* to) {
  WindowManager& wm = Wm();
  Window* from = wm.windows.Find(wm.focus);
  if (from == to) return {};
  Window* top = TopLevelLocked(to);
  RememberFocusLocked(from, top);
  FocusChange change{from ? from->handle : NULLHANDLE, to ? to->handle : NULLHANDLE};
  wm.focus = change.gained;
  // Giving a window the focus activates its frame, by mouse, keyboard or
  // program alike: its title shows it, and keys go where the caret is.
  if (top && top->handle != wm.active && wm.ShowingLocked(top)) {
    change.deactivated = wm.windows.Find(wm.active) ? wm.active : NULLHANDLE;
    change.activated = top->handle;
    wm.SetActiveLocked(top->handle);
  }
  return change;
}

FocusChange ActivateLocked(Window* top) {
  WindowManager& wm = Wm();
  if (wm.active == top->handle) return {};
  FocusChange change;
  change.deactivated = wm.windows.Find(wm.active) ? wm.active : NULLHANDLE;
  change.activated = top->handle;
  wm.SetActiveLocked(top->handle);
  Window* from = wm.windows.Find(wm.focus);
  if (TopLevelLocked(from) == top) return change;
  Window* back = wm.windows.Find(top->focusSave);
  Window* to = back && TopLevelLocked(back) == top ? back : top;
  RememberFocusLocked(from, top);
  change.lost = from ? from->handle : NULLHANDLE;
  change.gained = wm.focus = to->handle;
  return change;
}

FocusChange DeactivateLocked(Window* top) {
  WindowManager& wm = Wm();
  if (wm.active != top->handle) return {};
  RememberFocusLocked(wm.windows.Find(wm.focus), nullptr);
  wm.SetActiveLocked(NULLHANDLE);
  FocusChange change;
  change.deactivated = top->handle;
  return change;
}

void FocusChange::Send() const {
  // The window losing the focus hears of it first, as its caret and
  // highlighting go before the new window's appear.
  if (lost) WinSendMsg(lost, WM_SETFOCUS, MPFROMLONG(gained), MPFROMLONG(FALSE));
  if (deactivated) WinSendMsg(deactivated, WM_ACTIVATE, MPFROMLONG(FALSE), MPFROMLONG(activated));
  if (activated) WinSendMsg(activated, WM_ACTIVATE, MPFROMLONG(TRUE), MPFROMLONG(deactivated));
  // The window activated may have passed the focus on already.
  if (gained && WinQueryFocus(HWND_DESKTOP) == gained)
    WinSendMsg(gained, WM_SETFOCUS, MPFROMLONG(lost), MPFROMLONG(TRUE));
}

}  // namespace pm

using namespace pm;

extern "C" {

BOOL WinSetFocus(HWND, HWND hwndNewFocus) {
  WindowManager& wm = Wm();
  HWND focus = hwndNewFocus == HWND_DESKTOP ? NULLHANDLE : hwndNewFocus;
  FocusChange change;
  {
    std::lock_guard<std::mutex> guard(wm.lock);
    Window* to = wm.windows.Find(focus);
    // Object windows take no input.
    if (focus && (!to || !wm.OnDesktopLocked(to))) return FALSE;
    change = MoveFocusLocked(to);
  }
  // The frame activated comes to the top, as a person clicking into it
  // expects.
  if (change.activated) WinSetWindowPos(change.activated, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  change.Send();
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
  if (!wm.OnDesktopLocked(wm.windows.Find(hwnd))) return FALSE;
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
