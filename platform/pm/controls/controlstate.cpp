#include "controlstate.h"

// PresColor and DrawBevel, which the frame controls share, are in drawing.cpp.

namespace pm {

MRESULT NotifyOwner(HWND hwnd, USHORT code) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return nullptr;
  return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code), MPFROMLONG(hwnd));
}

}  // namespace pm
