#include "controlstate.h"

// PresColor and DrawBevel, which the frame controls share, are in drawing.cpp.

namespace pm {

MRESULT NotifyOwner(HWND hwnd, USHORT code) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return nullptr;
  return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code), MPFROMLONG(hwnd));
}

MRESULT AskOwner(HWND hwnd, ULONG msg, MPARAM mp2) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return nullptr;
  return WinSendMsg(owner, msg, MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)), mp2);
}

}  // namespace pm
