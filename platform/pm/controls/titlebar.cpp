// WC_TITLEBAR: shows its frame's title, in the active colour while the
// frame is the active window, and drags the frame.
#include "controls.h"

namespace pm {

namespace {

void Paint(HWND hwnd) {
  RECTL r;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  WinQueryWindowRect(hwnd, &r);
  HWND frame = WinQueryWindow(hwnd, QW_PARENT);
  bool active = WinQueryActiveWindow(HWND_DESKTOP) == frame;
  WinFillRect(hps, &r, active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE);
  RECTL text{r.xLeft + 4, r.yBottom, r.xRight - 4, r.yTop};
  DrawTextLines(hps, {WindowText(frame)}, text, SYSCLR_TITLETEXT, DT_CENTER | DT_VCENTER);
  WinEndPaint(hps);
}

}  // namespace

MRESULT TitleBarWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND frame = WinQueryWindow(hwnd, QW_PARENT);
  switch (msg) {
    case WM_PAINT: Paint(hwnd); return nullptr;
    case WM_BUTTON1DBLCLK:  // a second press, as the first
    case WM_BUTTON1DOWN: {
      // The frame holds the capture while it moves, so the drag goes on
      // wherever the pointer goes.
      POINTL start = ScreenPoint(hwnd, mp1);
      WinSendMsg(frame, WM_TRACKFRAME, MPFROMLONG(kTrackMove), MPFROM2SHORT(start.x, start.y));
      return MRFROMLONG(TRUE);
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm
