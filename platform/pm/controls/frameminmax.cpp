// Minimised, maximised and restored frames: what a frame does as the window
// system changes its state, what its system menu offers in each, and how a
// minimised one looks.
#include "controls.h"

namespace pm {

namespace {

// The system menu's items that depend on the state.
constexpr USHORT kStateCommands[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE};

void UpdateSystemMenu(HWND frame, const FrameData& d) {
  HWND menu = WinWindowFromID(frame, FID_SYSMENU);
  if (!menu) return;
  const ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  for (USHORT command : kStateCommands) {
    USHORT attribute = SystemCommandEnabled(command, d.flags, style) ? 0 : MIA_DISABLED;
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(command, TRUE), MPFROM2SHORT(MIA_DISABLED, attribute));
  }
}

// In place of the program's icon when it has none: a small window.
void DrawWindowSymbol(HPS hps, LONG x, LONG y) {
  RECTL window{x, y + 4, x + kIconSize, y + kIconSize - 2};
  WinFillRect(hps, &window, SYSCLR_WINDOW);
  DrawOutline(hps, window, SYSCLR_WINDOWFRAME);
  RECTL title{window.xLeft + 1, window.yTop - 7, window.xRight - 1, window.yTop - 1};
  WinFillRect(hps, &title, SYSCLR_ACTIVETITLE);
}

}  // namespace

bool IsMinimized(HWND frame) { return WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED; }

bool IsMaximized(HWND frame) { return WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED; }

bool SystemCommandEnabled(USHORT command, ULONG flags, ULONG style) {
  const bool minimized = style & WS_MINIMIZED, maximized = style & WS_MAXIMIZED;
  switch (command) {
    case SC_RESTORE: return minimized || maximized;
    case SC_MOVE: return !minimized && !maximized;
    case SC_SIZE: return (flags & FCF_SIZEBORDER) && !minimized && !maximized;
    case SC_MINIMIZE: return (flags & FCF_MINBUTTON) && !minimized;
    case SC_MAXIMIZE: return (flags & FCF_MAXBUTTON) && !maximized;
    default: return true;
  }
}

void MinMaxCommand(HWND frame, USHORT command) {
  if (command == SC_MINIMIZE) {
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    return;
  }
  ULONG state = command == SC_MAXIMIZE ? SWP_MAXIMIZE : SWP_RESTORE;
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, state | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
}

void AdjustMaximizedFrame(HWND frame, SWP& swp) {
  FrameData* d = FrameDataOf(frame);
  if (!d || !(swp.fl & SWP_MAXIMIZE)) return;
  LONG b = FrameBorderWidth(d->flags);
  swp.x -= b;
  swp.y -= b;
  swp.cx += 2 * b;
  swp.cy += 2 * b;
}

void MinMaxFrame(HWND frame) {
  FrameData* d = FrameDataOf(frame);
  if (!d) return;
  if (IsMinimized(frame)) {
    for (HWND c = WinQueryWindow(frame, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT))
      if (WinQueryWindowULong(c, QWL_STYLE) & WS_VISIBLE) d->hiddenWhileMinimized.push_back(c);
    for (HWND c : d->hiddenWhileMinimized) WinShowWindow(c, FALSE);
    // Hidden, the system menu lies over the icon, so that its pull-down
    // (Alt+Space) opens at the icon.
    RECTL r;
    WinQueryWindowRect(frame, &r);
    if (HWND menu = WinWindowFromID(frame, FID_SYSMENU)) WinSetWindowPos(menu, NULLHANDLE, 0, 0, r.xRight, r.yTop, SWP_MOVE | SWP_SIZE);
  } else {
    std::vector<HWND> hidden;
    hidden.swap(d->hiddenWhileMinimized);
    for (HWND c : hidden) WinShowWindow(c, TRUE);
  }
  UpdateSystemMenu(frame, *d);
  if (HWND minmax = WinWindowFromID(frame, FID_MINMAX)) WinInvalidateRect(minmax, nullptr, FALSE);
}

void PaintMinimizedFrame(HWND frame) {
  RECTL r;
  HPS hps = WinBeginPaint(frame, NULLHANDLE, nullptr);
  WinQueryWindowRect(frame, &r);
  WinFillRect(hps, &r, SYSCLR_BACKGROUND);
  const FrameData* d = FrameDataOf(frame);
  const LONG top = r.yTop - 2;
  if (SIZEL icon = d ? FrameIconSize(*d) : SIZEL{0, 0}; icon.cx > 0) DrawFrameIcon(hps, (r.xRight - icon.cx) / 2, top - icon.cy, *d);
  else DrawWindowSymbol(hps, (r.xRight - kIconSize) / 2, top - kIconSize);
  // The title under the icon, on the title colour while the frame is
  // active; one too long for the icon shows its beginning.
  RECTL title{0, 0, r.xRight, top - kIconSize - 2};
  if (WinQueryActiveWindow(HWND_DESKTOP) == frame) WinFillRect(hps, &title, SYSCLR_ACTIVETITLE);
  const std::string text = WindowText(frame);
  const bool fits = GpiQueryTextWidth(hps, LONG(text.size()), text.c_str()) <= r.xRight;
  DrawTextLines(hps, {text}, title, SYSCLR_TITLETEXT, (fits ? DT_CENTER : DT_LEFT) | DT_VCENTER);
  WinEndPaint(hps);
}

}  // namespace pm
