// WC_BUTTON: push buttons (default and help buttons among them), check boxes
// (three-state ones among them) and radio buttons. Input changes the state in the window words and
// invalidates; WM_PAINT draws from the state.
#include "controls.h"
#include "controlstate.h"

namespace pm {

bool IsRadioButton(HWND hwnd) {
  ULONG kind = WinQueryWindowULong(hwnd, QWL_STYLE) & 0xFF;
  return HasClass(hwnd, WC_BUTTON) && (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON);
}

std::vector<HWND> RadioGroup(HWND hwnd) {
  std::vector<HWND> all, group;
  for (HWND h = WinQueryWindow(WinQueryWindow(hwnd, QW_PARENT), QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    all.push_back(h);
  size_t start = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (WinQueryWindowULong(all[i], QWL_STYLE) & WS_GROUP) start = i;
    if (all[i] == hwnd) break;
  }
  for (size_t i = start; i < all.size(); ++i) {
    if (i > start && (WinQueryWindowULong(all[i], QWL_STYLE) & WS_GROUP)) break;
    if (IsRadioButton(all[i])) group.push_back(all[i]);
  }
  return group;
}

namespace {

constexpr ULONG kChecked = 0x1, kHilite = 0x2, kTracking = 0x4, kThirdState = 0x8;
constexpr LONG kBoxSize = 13;

ULONG Kind(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE) & 0xFF; }
bool IsPush(HWND hwnd) { return Kind(hwnd) == BS_PUSHBUTTON; }

ULONG State(HWND hwnd) { return WinQueryWindowULong(hwnd, kStateWord); }

bool IsThreeState(HWND hwnd) { return Kind(hwnd) == BS_3STATE || Kind(hwnd) == BS_AUTO3STATE; }

// BM_QUERYCHECK's answer: 0, 1, or 2 for the third state.
ULONG CheckState(HWND hwnd) {
  ULONG state = State(hwnd);
  return (state & kThirdState) ? 2 : (state & kChecked) ? 1 : 0;
}

void SetState(HWND hwnd, ULONG mask, bool on) {
  ULONG old = State(hwnd);
  ULONG state = on ? old | mask : old & ~mask;
  if (state == old) return;
  WinSetWindowULong(hwnd, kStateWord, state);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

// Only a three-state button takes the third state; any other value but 0
// checks a button.
void SetCheckState(HWND hwnd, ULONG check) {
  bool third = check == 2 && IsThreeState(hwnd);
  SetState(hwnd, kThirdState, third);
  SetState(hwnd, kChecked, check != 0 && !third);
}

HWND Owner(HWND hwnd) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  return owner ? owner : WinQueryWindow(hwnd, QW_PARENT);
}

void Click(HWND hwnd) {
  ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  switch (style & 0xFF) {
    case BS_PUSHBUTTON:
      if (style & BS_HELP) WinPostMsg(Owner(hwnd), WM_HELP, MPFROMLONG(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
      else WinPostMsg(Owner(hwnd), WM_COMMAND, MPFROMLONG(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
      return;
    case BS_AUTOCHECKBOX: SetState(hwnd, kChecked, !(State(hwnd) & kChecked)); break;
    case BS_AUTO3STATE: SetCheckState(hwnd, (CheckState(hwnd) + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
      for (HWND other : RadioGroup(hwnd)) SetState(other, kChecked, other == hwnd);
      break;
    default: break;
  }
  WinSendMsg(Owner(hwnd), WM_CONTROL, MPFROM2SHORT(id, BN_CLICKED), MPFROMLONG(hwnd));
}

bool Inside(HWND hwnd, MPARAM mp1) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  LONG x = SHORT(SHORT1FROMMP(mp1)), y = SHORT(SHORT2FROMMP(mp1));
  return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

// The button Enter presses wears the thick border: the push button with the
// focus, else the default button while no push button beside it has the
// focus.
bool TakesEnter(HWND hwnd, ULONG style) {
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  if (focus == hwnd) return true;
  if (!(style & BS_DEFAULT)) return false;
  return !(focus && WinQueryWindow(focus, QW_PARENT) == WinQueryWindow(hwnd, QW_PARENT) && HasClass(focus, WC_BUTTON) &&
           IsPush(focus));
}

// Which push button takes Enter changes with the focus: the buttons that
// may have the thick border repaint.
void FocusMoved(HWND hwnd) {
  WinInvalidateRect(hwnd, nullptr, FALSE);
  if (!IsPush(hwnd)) return;
  for (HWND h = WinQueryWindow(WinQueryWindow(hwnd, QW_PARENT), QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    if (h != hwnd && HasClass(h, WC_BUTTON) && (WinQueryWindowULong(h, QWL_STYLE) & BS_DEFAULT))
      WinInvalidateRect(h, nullptr, FALSE);
}

// A frame (thick and black on the button Enter presses), a bevel two pixels
// wide, the label, and a dotted line around it with the focus.
void PaintPush(HWND hwnd, HPS hps, const RECTL& r, ULONG style, ULONG state, LONG text) {
  bool pressed = state & kHilite;
  WinFillRect(hps, &r, PresColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_BUTTONMIDDLE));
  if (TakesEnter(hwnd, style)) {
    DrawOutline(hps, r, CLR_BLACK);
    DrawOutline(hps, Inset(r, 1), CLR_BLACK);
  } else {
    DrawOutline(hps, r, SYSCLR_WINDOWFRAME);
  }
  DrawBevel(hps, Inset(r, 2), pressed, 2);
  RECTL label = Inset(r, 4);
  if (pressed) label = {label.xLeft + 1, label.yBottom - 1, label.xRight + 1, label.yTop - 1};
  DrawTextLines(hps, {WindowText(hwnd)}, label, text, DT_CENTER | DT_VCENTER | DT_MNEMONIC);
  if (WinQueryFocus(HWND_DESKTOP) == hwnd) DrawDottedOutline(hps, Inset(r, 5), CLR_BLACK);
}

void PaintCheck(HWND hwnd, HPS hps, const RECTL& r, ULONG state, LONG text) {
  WinFillRect(hps, &r, PresColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_DIALOGBACKGROUND));
  LONG y = (r.yTop - kBoxSize) / 2;
  RECTL box{0, y, kBoxSize, y + kBoxSize};
  bool radio = IsRadioButton(hwnd);
  if (radio) {
    // A diamond for the radio button, filled in the middle when chosen.
    for (LONG row = 0; row < kBoxSize; ++row) {
      LONG half = kBoxSize / 2 - std::abs(row - kBoxSize / 2);
      RECTL span{kBoxSize / 2 - half, y + row, kBoxSize / 2 + half + 1, y + row + 1};
      WinFillRect(hps, &span, row < kBoxSize / 2 ? SYSCLR_BUTTONLIGHT : SYSCLR_BUTTONDARK);
      RECTL inner{span.xLeft + 1, span.yBottom, span.xRight - 1, span.yTop};
      if (half > 0) WinFillRect(hps, &inner, (state & (kChecked | kHilite)) && half < 4 ? CLR_BLACK : SYSCLR_WINDOW);
    }
  } else {
    // The third state fills the box grey.
    WinFillRect(hps, &box, (state & (kHilite | kThirdState)) ? SYSCLR_BUTTONMIDDLE : SYSCLR_WINDOW);
    DrawBevel(hps, box, true);
    if (state & kChecked) {
      GpiSetColor(hps, CLR_BLACK);
      for (LONG d = 0; d < 2; ++d) {
        POINTL a{3, y + 6 + d}, b{5, y + 3 + d}, c{10, y + 9 + d};
        GpiMove(hps, &a);
        GpiLine(hps, &b);
        GpiLine(hps, &c);
      }
    }
  }
  RECTL label{kBoxSize + 4, r.yBottom, r.xRight, r.yTop};
  DrawTextLines(hps, {WindowText(hwnd)}, label, text, DT_VCENTER | DT_MNEMONIC);
  if (WinQueryFocus(HWND_DESKTOP) == hwnd) DrawDottedOutline(hps, {kBoxSize + 2, r.yBottom, r.xRight, r.yTop}, CLR_BLACK);
}

void Paint(HWND hwnd) {
  RECTL r;
  HPS hps = BeginRgbPaint(hwnd, nullptr);
  WinQueryWindowRect(hwnd, &r);
  ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  LONG text = WinIsWindowEnabled(hwnd) ? PresColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT) : SYSCLR_BUTTONDARK;
  if (IsPush(hwnd)) PaintPush(hwnd, hps, r, style, State(hwnd), text);
  else PaintCheck(hwnd, hps, r, State(hwnd), text);
  WinEndPaint(hps);
}

bool IsKey(MPARAM mp1, MPARAM mp2, USHORT vk, char c) {
  USHORT flags = static_cast<USHORT>(SHORT1FROMMP(mp1));
  if (flags & KC_KEYUP) return false;
  if ((flags & KC_VIRTUALKEY) && static_cast<USHORT>(SHORT2FROMMP(mp2)) == vk) return true;
  return (flags & KC_CHAR) && static_cast<USHORT>(SHORT1FROMMP(mp2)) == static_cast<unsigned char>(c);
}

}  // namespace

MRESULT ButtonWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: Paint(hwnd); return nullptr;
    case WM_BUTTON1DBLCLK:  // a second press, as the first
    case WM_BUTTON1DOWN:
      if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
      WinSetFocus(HWND_DESKTOP, hwnd);
      WinSetCapture(HWND_DESKTOP, hwnd);
      SetState(hwnd, kTracking | kHilite, true);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      if (State(hwnd) & kTracking) SetState(hwnd, kHilite, Inside(hwnd, mp1));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP: {
      if (!(State(hwnd) & kTracking)) return MRFROMLONG(TRUE);
      WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      SetState(hwnd, kTracking | kHilite, false);
      // Letting go outside the button takes the press back.
      if (Inside(hwnd, mp1)) Click(hwnd);
      return MRFROMLONG(TRUE);
    }
    case WM_CHAR:
      if (IsKey(mp1, mp2, VK_SPACE, ' ') || (IsPush(hwnd) && IsKey(mp1, mp2, VK_ENTER, '\r'))) {
        Click(hwnd);
        return MRFROMLONG(TRUE);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case BM_CLICK: Click(hwnd); return nullptr;
    case BM_QUERYCHECK: return MRFROMLONG(CheckState(hwnd));
    case BM_SETCHECK: {
      ULONG old = CheckState(hwnd);
      SetCheckState(hwnd, LONGFROMMP(mp1));
      return MRFROMLONG(old);
    }
    case BM_QUERYHILITE: return MRFROMLONG((State(hwnd) & kHilite) ? TRUE : FALSE);
    case BM_SETHILITE: {
      ULONG old = (State(hwnd) & kHilite) ? TRUE : FALSE;
      SetState(hwnd, kHilite, LONGFROMMP(mp1) != 0);
      return MRFROMLONG(old);
    }
    case BM_SETDEFAULT: {
      ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
      WinSetWindowULong(hwnd, QWL_STYLE, LONGFROMMP(mp1) ? style | BS_DEFAULT : style & ~BS_DEFAULT);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    }
    case WM_SETFOCUS: FocusMoved(hwnd); return nullptr;
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, FALSE); return nullptr;
    case WM_SETWINDOWPARAMS: {
      MRESULT result = WinDefWindowProc(hwnd, msg, mp1, mp2);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return result;
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm
