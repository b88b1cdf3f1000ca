// The minimise and maximise (or, when maximised, restore) buttons at the
// right of the title bar.
#include "controls.h"

namespace pm {

namespace {

// The buttons present, left to right: the command each sends.
std::vector<USHORT> Buttons(HWND frame) {
  std::vector<USHORT> out;
  FrameData* d = FrameDataOf(frame);
  // Without frame data the list is empty, so nothing is drawn and a click finds no button.
  if (!d) return out;
  if (d->flags & FCF_MINBUTTON) out.push_back(SC_MINIMIZE);
  if (d->flags & FCF_MAXBUTTON) out.push_back(IsMaximized(frame) ? SC_RESTORE : SC_MAXIMIZE);
  return out;
}

void Paint(HWND hwnd) {
  RECTL r;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  WinQueryWindowRect(hwnd, &r);
  std::vector<USHORT> buttons = Buttons(WinQueryWindow(hwnd, QW_PARENT));
  // Each button is a square as high as the window: at height 20 the second spans x 20 to 40. The
  // click handler divides by the same height, so both must change together.
  LONG size = r.yTop;
  for (size_t i = 0; i < buttons.size(); ++i) {
    RECTL b{LONG(i) * size, 0, LONG(i + 1) * size, size};
    WinFillRect(hps, &b, SYSCLR_BUTTONMIDDLE);
    DrawBevel(hps, b, false);
    // At height 20 the margin m is 5, so the first button's mark runs from x 6 to 14 and from y 5
    // to 15.
    LONG m = size / 4;
    RECTL mark{b.xLeft + m + 1, m, b.xRight - m - 1, size - m};
    switch (buttons[i]) {
      case SC_MINIMIZE: {
        RECTL bar{mark.xLeft + 2, m + 1, mark.xRight - 2, m + 4};
        WinFillRect(hps, &bar, CLR_BLACK);
        break;
      }
      case SC_MAXIMIZE: {
        RECTL title{mark.xLeft, mark.yTop - 3, mark.xRight, mark.yTop};
        DrawOutline(hps, mark, CLR_BLACK);
        WinFillRect(hps, &title, CLR_BLACK);
        break;
      }
      default:  // restore: a smaller window
        DrawOutline(hps, {mark.xLeft + 2, mark.yBottom + 2, mark.xRight - 2, mark.yTop - 2}, CLR_BLACK);
        break;
    }
  }
  WinEndPaint(hps);
}

}  // namespace

MRESULT MinMaxWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: Paint(hwnd); return nullptr;
    case WM_BUTTON1UP: {
      HWND frame = WinQueryWindow(hwnd, QW_PARENT);
      // The list is built afresh at each click, so it follows the frame's present state and needs
      // no copy here.
      std::vector<USHORT> buttons = Buttons(frame);
      RECTL r;
      WinQueryWindowRect(hwnd, &r);
      // At height 20 a release at x 25 gives index 1. A window of no height gives -1, which avoids
      // dividing by zero and matches no button.
      LONG index = r.yTop > 0 ? SHORT(SHORT1FROMMP(mp1)) / r.yTop : -1;
      // Posted rather than sent, so the frame acts on it after this message is done.
      if (index >= 0 && index < LONG(buttons.size()))
        WinPostMsg(frame, WM_SYSCOMMAND, MPFROMLONG(buttons[index]), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DBLCLK:  // a second press, as the first
    // The command goes out on release; a press is only claimed, which keeps it from the default
    // handling.
    case WM_BUTTON1DOWN: return MRFROMLONG(TRUE);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm
