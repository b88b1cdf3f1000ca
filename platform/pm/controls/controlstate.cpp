#include "controlstate.h"

namespace pm {

MRESULT NotifyOwner(HWND hwnd, USHORT code) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return nullptr;
  return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code), MPFROMLONG(hwnd));
}

LONG PresColor(HWND hwnd, ULONG id, LONG fallback) {
  uint32_t rgb = 0;
  if (WinQueryPresParam(hwnd, id, 0, nullptr, sizeof rgb, &rgb, 0) != sizeof rgb) return fallback;
  return static_cast<LONG>(rgb & 0xFFFFFF);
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

void DrawBevel(HPS hps, const RECTL& r, bool sunken) {
  if (sunken) DrawEdges(hps, r, SYSCLR_BUTTONDARK, SYSCLR_BUTTONLIGHT);
  else DrawEdges(hps, r, SYSCLR_BUTTONLIGHT, SYSCLR_BUTTONDARK);
}

}  // namespace pm
