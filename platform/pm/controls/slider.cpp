// The slider: an arm on a horizontal shaft that stops at increments. A
// read-only slider is a progress bar: only the program moves its arm, and
// with a ribbon strip the shaft fills up to it.
#include "controls.h"
#include "controlstate.h"

#include <algorithm>

namespace pm {

namespace {

constexpr LONG kShaftThickness = 8;
constexpr LONG kArmWidth = 8;

struct Slider {
  ULONG style = 0;
  LONG increments = 1;
  LONG position = 0;

  bool ReadOnly() const { return style & SLS_READONLY; }
};

// The shaft, with room for half an arm at either end so that the arm's
// centre can reach its first and last pixel.
RECTL Shaft(HWND hwnd, const Slider& s) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  LONG thickness = std::min(kShaftThickness, std::max<LONG>(r.yTop - 4, 1));
  LONG bottom = s.style & SLS_BOTTOM ? 2 : (r.yTop - thickness) / 2;
  LONG half = kArmWidth / 2;
  return {half, bottom, std::max(half + 1, r.xRight - half), bottom + thickness};
}

LONG ArmCentre(HWND hwnd, const Slider& s) {
  RECTL shaft = Shaft(hwnd, s);
  LONG travel = shaft.xRight - shaft.xLeft - 1;
  return shaft.xLeft + (s.increments > 1 ? travel * s.position / (s.increments - 1) : 0);
}

LONG IncrementAt(HWND hwnd, const Slider& s, LONG x) {
  RECTL shaft = Shaft(hwnd, s);
  LONG travel = shaft.xRight - shaft.xLeft - 1;
  if (travel <= 0 || s.increments <= 1) return 0;
  LONG offset = std::clamp<LONG>(x - shaft.xLeft, 0, travel);
  return (offset * (s.increments - 1) + travel / 2) / travel;
}

// Positions past either end stop at the first or last increment, so that
// a bar set to its number of increments shows full.
void MoveArm(HWND hwnd, Slider& s, LONG position) {
  position = std::clamp<LONG>(position, 0, s.increments - 1);
  if (position == s.position) return;
  s.position = position;
  WinInvalidateRect(hwnd, nullptr, FALSE);
  NotifyOwner(hwnd, SLN_CHANGE);
}

MRESULT SetInfo(HWND hwnd, Slider& s, USHORT what, USHORT how, SHORT value) {
  if (what != SMA_SLIDERARMPOSITION) return MRFROMLONG(FALSE);
  if (how == SMA_INCREMENTVALUE) MoveArm(hwnd, s, value);
  else if (how == SMA_RANGEVALUE) MoveArm(hwnd, s, IncrementAt(hwnd, s, Shaft(hwnd, s).xLeft + value));
  else return MRFROMLONG(FALSE);
  return MRFROMLONG(TRUE);
}

// Increments answer the increment; pixels the arm's offset along the shaft
// and the shaft's length.
MRESULT QueryInfo(HWND hwnd, const Slider& s, USHORT what, USHORT how) {
  if (what != SMA_SLIDERARMPOSITION) return nullptr;
  if (how == SMA_INCREMENTVALUE) return MRFROMLONG(USHORT(s.position));
  RECTL shaft = Shaft(hwnd, s);
  return MRFROM2SHORT(USHORT(ArmCentre(hwnd, s) - shaft.xLeft), USHORT(shaft.xRight - shaft.xLeft));
}

void Paint(HWND hwnd, const Slider& s) {
  HPS hps = BeginRgbPaint(hwnd, nullptr);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  WinFillRect(hps, &r, PresColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_DIALOGBACKGROUND));
  RECTL shaft = Shaft(hwnd, s);
  WinFillRect(hps, &shaft, SYSCLR_WINDOW);
  LONG centre = ArmCentre(hwnd, s);
  if (s.style & SLS_RIBBONSTRIP) {
    RECTL ribbon{shaft.xLeft, shaft.yBottom, centre + 1, shaft.yTop};
    WinFillRect(hps, &ribbon, PresColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_HILITEBACKGROUND));
  }
  DrawBevel(hps, shaft, true);
  // The arm stands out of the shaft, on a read-only slider as well.
  LONG half = kArmWidth / 2;
  RECTL arm{centre - half, std::max<LONG>(shaft.yBottom - 2, 0), centre - half + kArmWidth,
            std::min(shaft.yTop + 2, r.yTop)};
  WinFillRect(hps, &arm, SYSCLR_BUTTONMIDDLE);
  DrawOutline(hps, arm, SYSCLR_WINDOWFRAME);
  DrawBevel(hps, Inset(arm, 1), false);
  WinEndPaint(hps);
}

MRESULT Message(HWND hwnd, Slider& s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_DESTROY:
      DetachState<Slider>(hwnd);
      return nullptr;
    case WM_PAINT:
      Paint(hwnd, s);
      return nullptr;
    case WM_SIZE:
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_BUTTON1DBLCLK:  // a second press, as the first
    case WM_BUTTON1DOWN:
      if (s.ReadOnly()) return MRFROMLONG(TRUE);
      WinSetFocus(HWND_DESKTOP, hwnd);
      WinSetCapture(HWND_DESKTOP, hwnd);
      MoveArm(hwnd, s, IncrementAt(hwnd, s, SHORT(SHORT1FROMMP(mp1))));
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      if (WinQueryCapture(HWND_DESKTOP) == hwnd) MoveArm(hwnd, s, IncrementAt(hwnd, s, SHORT(SHORT1FROMMP(mp1))));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
      if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      return MRFROMLONG(TRUE);
    case WM_CHAR: {
      USHORT flags = USHORT(SHORT1FROMMP(mp1));
      USHORT vk = USHORT(SHORT2FROMMP(mp2));
      if (!s.ReadOnly() && (flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) && (vk == VK_LEFT || vk == VK_RIGHT)) {
        MoveArm(hwnd, s, s.position + (vk == VK_LEFT ? -1 : 1));
        return MRFROMLONG(TRUE);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case SLM_SETSLIDERINFO:
      return SetInfo(hwnd, s, USHORT(SHORT1FROMMP(mp1)), USHORT(SHORT2FROMMP(mp1)), SHORT(SHORT1FROMMP(mp2)));
    case SLM_QUERYSLIDERINFO:
      return QueryInfo(hwnd, s, USHORT(SHORT1FROMMP(mp1)), USHORT(SHORT2FROMMP(mp1)));
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

MRESULT SliderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    // Without a scale there is nothing to show: the window is refused.
    const auto* data = static_cast<const SLDCDATA*>(mp1);
    if (!data || data->cbSize < sizeof(SLDCDATA) || data->usScale1Increments == 0) return MRFROMLONG(TRUE);
    Slider* s = AttachState<Slider>(hwnd);
    s->style = static_cast<const CREATESTRUCT*>(mp2)->flStyle;
    s->increments = data->usScale1Increments;
    return nullptr;
  }
  Slider* s = StateOf<Slider>(hwnd);
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  return Message(hwnd, *s, msg, mp1, mp2);
}

}  // namespace pm
