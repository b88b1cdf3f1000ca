// Position, size, z-order and visibility of windows; system values.
#include "windowmanager.h"

namespace pm {

namespace {

// Moves w in its parent's z-order; true when its place changed.
bool ReorderLocked(Window* w, HWND behind) {
  // w must have a parent and stand in its child list. The list runs front to back: the first child
  // is the topmost, the last the bottommost.
  auto& siblings = w->parent->children;
  auto old = std::find(siblings.begin(), siblings.end(), w);
  // The place is kept as an index because erasing w makes the iterator useless, and it is needed
  // again as the fallback below and for the result.
  size_t oldIndex = old - siblings.begin();
  siblings.erase(old);
  auto at = siblings.begin();
  if (behind == HWND_BOTTOM) {
    at = siblings.end();
  } else if (behind != HWND_TOP) {
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](Window* s) { return s->handle == behind; });
    // With children A, B, C, putting A behind C leaves B, C after the erase, finds C at 1 and
    // inserts at 2, giving B, C, A and true. Putting B behind A finds A at 0 and inserts at 1, B's
    // old index, so the result is false. A handle that is no other child of this parent, w's own
    // included, puts w back where it was.
    at = it == siblings.end() ? siblings.begin() + oldIndex : it + 1;
  }
  size_t newIndex = at - siblings.begin();
  siblings.insert(at, w);
  return newIndex != oldIndex;
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

// Works in three stages: messages that may alter or refuse the request go out first, then the
// state changes under the lock, then the notifications follow with the lock free. The mutex is not
// recursive, so a window procedure that called back into these functions while it was held would
// lock up.
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  if ((fl & kMinMaxFlags) && !ProposeMinMax(hwnd, fl, x, y, cx, cy)) return FALSE;
  if ((fl & (SWP_MOVE | SWP_SIZE)) && !(fl & SWP_NOADJUST)) {
    // The window may change where it goes, as an entry field with a margin
    // puts its border around the rectangle asked for.
    SWP proposed{fl, x, y, cx, cy, hwndInsertBehind, hwnd};
    WinSendMsg(hwnd, WM_ADJUSTWINDOWPOS, &proposed, nullptr);
    x = proposed.x;
    y = proposed.y;
    cx = proposed.cx;
    cy = proposed.cy;
    // Place, size and sibling are taken back from the proposal; a change the window makes to the
    // flags is not.
    hwndInsertBehind = proposed.hwndInsertBehind;
  }
  WindowManager& wm = Wm();
  LONG oldCx, oldCy, newCx, newCy;
  bool sized = false, moved = false, shownChanged = false, notifyMove = false;
  FocusChange activation;
  {
    std::lock_guard<std::mutex> guard(wm.lock);
    // Looked up after the messages above, because their handlers may have destroyed the window in
    // the meantime.
    Window* w = wm.windows.Find(hwnd);
    if (!w || w->destroying) return FALSE;
    // Visibility and area are noted before anything changes; later they tell which part of the
    // parent the window uncovers.
    bool wasShowing = wm.ShowingLocked(w);
    Rect oldArea = w->AreaInParent();
    oldCx = w->cx;
    oldCy = w->cy;
    if (fl & kMinMaxFlags) EnterMinMaxLocked(w, fl);
    if ((fl & SWP_MOVE) && (x != w->x || y != w->y)) {
      w->x = x;
      w->y = y;
      moved = true;
    }
    // Negative sizes count as 0 here: asking for -5 by -5 on a window that is already 0 by 0 is no
    // change and sends no WM_SIZE.
    if ((fl & SWP_SIZE) && (std::max<LONG>(cx, 0) != w->cx || std::max<LONG>(cy, 0) != w->cy)) {
      wm.ResizeLocked(w, cx, cy);
      sized = true;
    }
    bool reordered = (fl & SWP_ZORDER) && ReorderLocked(w, hwndInsertBehind);
    if ((fl & SWP_SHOW) && !w->Visible()) {
      w->style |= WS_VISIBLE;
      shownChanged = true;
    } else if ((fl & SWP_HIDE) && w->Visible()) {
      w->style &= ~WS_VISIBLE;
      shownChanged = true;
    }
    // At most one of these runs. SWP_ACTIVATE works on direct children of the desktop; the change
    // is recorded here and sent after the lock is released.
    if (fl & SWP_ACTIVATE && w->parent == &wm.desktop) activation = ActivateLocked(w);
    else if (fl & SWP_DEACTIVATE) activation = DeactivateLocked(w);
    else if (fl & SWP_MINIMIZE) activation = PassActivationLocked(w);
    // Without a copy of each window's pixels, a window that moves, changes
    // size or place, appears or goes is repainted, and so is what it left.
    bool changed = moved || sized || reordered || shownChanged;
    // The old area is invalidated in the parent and the new one in the window itself, each under
    // its own test, so hiding repaints just the parent and showing just the window.
    if (changed && wasShowing) wm.InvalidateLocked(w->parent, oldArea, true);
    if (changed && wm.ShowingLocked(w)) wm.InvalidateLocked(w, w->Bounds(), true);
    if (!w->Visible()) ClearInvalidLocked(w);
    newCx = w->cx;
    newCy = w->cy;
    notifyMove = moved && (w->classStyle & CS_MOVENOTIFY);
  }
  // These handlers run without the lock and may move or destroy the window, so from here on the
  // code uses the values copied above and not w.
  if (fl & kMinMaxFlags) {
    SWP state{fl, x, y, cx, cy, hwndInsertBehind, hwnd};
    WinSendMsg(hwnd, WM_MINMAXFRAME, &state, nullptr);
  }
  if (shownChanged) WinSendMsg(hwnd, WM_SHOW, MPFROMLONG((fl & SWP_SHOW) ? TRUE : FALSE), nullptr);
  // The first parameter carries the old size, the second the new one, width in the low half of
  // each.
  if (sized)
    WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(USHORT(oldCx), USHORT(oldCy)),
               MPFROM2SHORT(USHORT(newCx), USHORT(newCy)));
  if (notifyMove) WinSendMsg(hwnd, WM_MOVE, nullptr, nullptr);
  activation.Send();
  return TRUE;
}

// Names the sibling directly in front of the window, or HWND_TOP for the frontmost. Handing that
// value back to WinSetWindowPos with SWP_ZORDER leaves the order as it is.
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  if (!pswp) return FALSE;
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.FindLocked(hwnd);
  if (!w) return FALSE;
  HWND behind = HWND_TOP;
  if (w->parent) {
    auto& s = w->parent->children;
    auto it = std::find(s.begin(), s.end(), w);
    if (it != s.begin()) behind = (*(it - 1))->handle;
  }
  // Minimized wins when both style bits are set.
  ULONG state = (w->style & WS_MINIMIZED) ? SWP_MINIMIZE : (w->style & WS_MAXIMIZED) ? SWP_MAXIMIZE : 0;
  *pswp = {ULONG(w->Visible() ? SWP_SHOW : SWP_HIDE) | state, w->x, w->y, w->cx, w->cy, behind, hwnd};
  return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
  if (!prclDest) return FALSE;
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.FindLocked(hwnd);
  if (!w) return FALSE;
  *prclDest = {0, 0, w->cx, w->cy};
  return TRUE;
}

// With neither move, size nor z-order flags, the zeros and the null handle are not used. Showing a
// window that is already visible still returns TRUE but sends no WM_SHOW.
BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
  return WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

BOOL WinIsWindowVisible(HWND hwnd) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.FindLocked(hwnd);
  return w && wm.ShowingLocked(w);
}

// Converts in place by way of the screen. With origins (100, 50) and (30, 20), the point (5, 5)
// becomes (75, 35).
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
  if (!prgptl || cwpt < 0) return FALSE;
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* from = wm.FindLocked(hwndFrom);
  Window* to = wm.FindLocked(hwndTo);
  if (!from || !to) return FALSE;
  POINTL a = wm.ScreenOriginLocked(from), b = wm.ScreenOriginLocked(to);
  for (LONG i = 0; i < cwpt; ++i) {
    prgptl[i].x += a.x - b.x;
    prgptl[i].y += a.y - b.y;
  }
  return TRUE;
}

// The point is relative to hwnd, and one outside its bounds gives NULLHANDLE.
HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren) {
  if (!pptl) return NULLHANDLE;
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.FindLocked(hwnd);
  if (!w || !w->Bounds().Contains(pptl->x, pptl->y)) return NULLHANDLE;
  POINTL origin = wm.ScreenOriginLocked(w);
  POINTL screen{pptl->x + origin.x, pptl->y + origin.y};
  if (fChildren) return wm.WindowFromScreenPointLocked(w, screen)->handle;
  // Child areas are in hwnd's own coordinates, so the point needs no conversion. The first hit is
  // the frontmost child; when none is hit the answer is hwnd.
  for (Window* c : w->children)
    if (c->Visible() && c->AreaInParent().Contains(pptl->x, pptl->y)) return c->handle;
  return hwnd;
}

// The window argument is ignored: there is one screen and one set of values. An index not listed
// gives 0.
LONG WinQuerySysValue(HWND, LONG iSysValue) {
  WindowManager& wm = Wm();
  switch (iSysValue) {
    case SV_CXSCREEN:
    case SV_CXFULLSCREEN: return wm.screen.Width();
    case SV_CYSCREEN:
    case SV_CYFULLSCREEN: return wm.screen.Height();
    case SV_CXPOINTER:
    case SV_CYPOINTER:
    case SV_CXICON:
    case SV_CYICON: return 32;
    case SV_CXVSCROLL:
    case SV_CYHSCROLL:
    case SV_CYVSCROLLARROW:
    case SV_CXHSCROLLARROW: return 16;
    case SV_CXBORDER:
    case SV_CYBORDER: return 1;
    case SV_CXDLGFRAME:
    case SV_CYDLGFRAME: return 4;
    case SV_CXSIZEBORDER:
    case SV_CYSIZEBORDER: return 4;
    case SV_CYTITLEBAR:
    case SV_CXMINMAXBUTTON:
    case SV_CYMINMAXBUTTON: return 22;
    case SV_CYMENU: return 20;
    case SV_DBLCLKTIME: return kDoubleClickTime;
    case SV_CXDBLCLK:
    case SV_CYDBLCLK: return kDoubleClickDistance;
    case SV_CURSORRATE: return kCursorRate;
    case SV_FIRSTSCROLLRATE: return kFirstScrollRate;
    case SV_SCROLLRATE: return kScrollRate;
    case SV_ALARM:
    case SV_MOUSEPRESENT: return TRUE;
    case SV_CMOUSEBUTTONS: return 3;
    default: return 0;
  }
}

}  // extern "C"
