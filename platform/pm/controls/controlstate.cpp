#include "controlstate.h"

// PresColor and DrawBevel, which the frame controls share, are in drawing.cpp.

namespace pm {

MRESULT NotifyOwner(HWND hwnd, USHORT code) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return nullptr;
  return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code), MPFROMLONG(hwnd));
}

namespace {

void DrawEdges(HPS hps, const RECTL& r, LONG topLeft, LONG bottomRight) {
  RECTL top{r.xLeft, r.yTop - 1, r.xRight, r.yTop};
  RECTL left{r.xLeft, r.yBottom, r.xLeft + 1, r.yTop};
  RECTL bottom{r.xLeft, r.yBottom, r.xRight, r.yBottom + 1};
  RECTL right{r.xRight - 1, r.yBottom, r.xRight, r.yTop};
  WinFillRect(hps, &top, topLeft);
  WinFillRect(hps, &left, topLeft);
  WinFillRect(hps, &bottom, bottomRight);
  WinFillRect(hps, &right, bottomRight);
}

}  // namespace

void DrawFrame(HPS hps, const RECTL& r, LONG color) { DrawEdges(hps, r, color, color); }

}  // namespace pm
