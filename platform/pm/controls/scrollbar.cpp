// The scroll bar: two arrow buttons and a shaft with a slider whose length
// shows the visible part of the whole. It only reports what the person does
// (WM_VSCROLL or WM_HSCROLL to the owner); the owner scrolls and then moves
// the slider with SBM_SETPOS, except while the slider is dragged. An arrow
// or a part of the shaft held down repeats its command on a TID_SCROLL
// timer for as long as the pointer stays on it.
#include "controls.h"
#include "controlstate.h"

#include <algorithm>

namespace pm {

namespace {

constexpr LONG kMinimumThumb = 8;

struct ScrollBar {
  bool vertical = false;
  SHORT first = 0;
  SHORT last = 0;
  SHORT position = 0;
  USHORT visible = 0;
  USHORT total = 0;
  bool tracking = false;
  LONG grabOffset = 0;  // from the thumb's start to where it was taken
  SHORT trackPosition = 0;
  USHORT repeating = 0;  // the command of the part held down
  LONG pointerAt = 0;    // along the bar, while it is held
};

// Lengths along the bar, from its start: the top of a vertical bar (where
// `first` lies), the left of a horizontal one.
struct Layout {
  LONG length;  // the whole bar
  LONG arrow;   // each arrow button
  LONG thumbStart;
  LONG thumbLength;

  LONG ShaftStart() const { return arrow; }
  LONG ShaftLength() const { return std::max<LONG>(length - 2 * arrow, 0); }
};

LONG LengthOf(const ScrollBar& s, const RECTL& r) { return s.vertical ? r.yTop : r.xRight; }
LONG ThicknessOf(const ScrollBar& s, const RECTL& r) { return s.vertical ? r.xRight : r.yTop; }

Layout LayoutOf(const ScrollBar& s, HWND hwnd, SHORT position) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  Layout l{};
  l.length = LengthOf(s, r);
  l.arrow = std::min(ThicknessOf(s, r), l.length / 2);
  LONG shaft = l.ShaftLength();
  l.thumbLength = shaft;
  if (s.total > 0 && s.visible < s.total) l.thumbLength = shaft * s.visible / s.total;
  else if (s.last > s.first) l.thumbLength = shaft / 4;
  l.thumbLength = std::clamp<LONG>(l.thumbLength, std::min(kMinimumThumb, shaft), shaft);
  LONG range = s.last - s.first;
  LONG travel = shaft - l.thumbLength;
  l.thumbStart = l.ShaftStart() + (range > 0 ? travel * (position - s.first) / range : 0);
  return l;
}

// The distance along the bar of a point in window coordinates.
LONG AlongBar(const ScrollBar& s, HWND hwnd, SHORT x, SHORT y) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  return s.vertical ? r.yTop - 1 - y : x;
}

// A span along the bar as a rectangle of the window.
RECTL SpanRect(const ScrollBar& s, HWND hwnd, LONG start, LONG length) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  if (s.vertical) return {0, r.yTop - start - length, r.xRight, r.yTop - start};
  return {start, 0, start + length, r.yTop};
}

SHORT PositionAt(const ScrollBar& s, const Layout& l, LONG thumbStart) {
  LONG travel = l.ShaftLength() - l.thumbLength;
  LONG range = s.last - s.first;
  if (travel <= 0 || range <= 0) return s.first;
  LONG offset = std::clamp<LONG>(thumbStart - l.ShaftStart(), 0, travel);
  return static_cast<SHORT>(s.first + (offset * range + travel / 2) / travel);
}

void Report(HWND hwnd, const ScrollBar& s, USHORT command, SHORT position) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return;
  WinSendMsg(owner, s.vertical ? WM_VSCROLL : WM_HSCROLL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), 0),
             MPFROM2SHORT(static_cast<USHORT>(position), command));
}

// The command of the part at a distance along the bar; 0 on the thumb.
USHORT CommandAt(const Layout& l, LONG at) {
  if (at < l.arrow) return SB_LINEUP;
  if (at >= l.length - l.arrow) return SB_LINEDOWN;
  if (at < l.thumbStart) return SB_PAGEUP;
  if (at >= l.thumbStart + l.thumbLength) return SB_PAGEDOWN;
  return 0;
}

void StartRepeat(HWND hwnd, LONG rate) {
  WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, TID_SCROLL, WinQuerySysValue(HWND_DESKTOP, rate));
}

void ButtonDown(HWND hwnd, ScrollBar& s, SHORT x, SHORT y) {
  if (s.last < s.first) return;
  Layout l = LayoutOf(s, hwnd, s.position);
  LONG at = AlongBar(s, hwnd, x, y);
  WinSetCapture(HWND_DESKTOP, hwnd);
  USHORT command = CommandAt(l, at);
  if (!command) {
    s.tracking = true;
    s.grabOffset = at - l.thumbStart;
    s.trackPosition = s.position;
    return;
  }
  s.repeating = command;
  s.pointerAt = at;
  WinInvalidateRect(hwnd, nullptr, FALSE);
  Report(hwnd, s, command, s.position);
  StartRepeat(hwnd, SV_FIRSTSCROLLRATE);
}

// The held part repeats while the pointer is on it: a page stops once the
// thumb has come under the pointer.
void Repeat(HWND hwnd, ScrollBar& s) {
  if (!s.repeating) return;
  // Whoever took the capture away also took the press.
  if (WinQueryCapture(HWND_DESKTOP) != hwnd) {
    s.repeating = 0;
    WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, TID_SCROLL);
    return;
  }
  if (CommandAt(LayoutOf(s, hwnd, s.position), s.pointerAt) == s.repeating) Report(hwnd, s, s.repeating, s.position);
  StartRepeat(hwnd, SV_SCROLLRATE);
}

void MouseMove(HWND hwnd, ScrollBar& s, SHORT x, SHORT y) {
  if (s.repeating && s.pointerAt != AlongBar(s, hwnd, x, y)) {
    s.pointerAt = AlongBar(s, hwnd, x, y);
    WinInvalidateRect(hwnd, nullptr, FALSE);
  }
  if (!s.tracking) return;
  Layout l = LayoutOf(s, hwnd, s.position);
  SHORT position = PositionAt(s, l, AlongBar(s, hwnd, x, y) - s.grabOffset);
  if (position == s.trackPosition) return;
  s.trackPosition = position;
  WinInvalidateRect(hwnd, nullptr, FALSE);
  Report(hwnd, s, SB_SLIDERTRACK, position);
}

void ButtonUp(HWND hwnd, ScrollBar& s) {
  if (WinQueryCapture(HWND_DESKTOP) != hwnd) return;
  WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  if (s.repeating) {
    s.repeating = 0;
    WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, TID_SCROLL);
    WinInvalidateRect(hwnd, nullptr, FALSE);
  }
  if (s.tracking) {
    s.tracking = false;
    WinInvalidateRect(hwnd, nullptr, FALSE);
    Report(hwnd, s, SB_SLIDERPOSITION, s.trackPosition);
  }
  Report(hwnd, s, SB_ENDSCROLL, s.position);
}

// An arrow pointing to the start (up or left) or the end of the bar, drawn
// as stacked lines narrowing to the tip.
void DrawArrow(HPS hps, const ScrollBar& s, const RECTL& box, bool towardsStart) {
  LONG size = std::min(box.xRight - box.xLeft, box.yTop - box.yBottom) / 3;
  LONG cx = (box.xLeft + box.xRight) / 2;
  LONG cy = (box.yBottom + box.yTop) / 2;
  GpiSetColor(hps, SYSCLR_WINDOWTEXT);
  for (LONG i = 0; i < size; ++i) {
    // Row i counts from the tip; it is 2i+1 pixels wide.
    LONG along = towardsStart ? -size / 2 + i : size / 2 - i;
    POINTL from, to;
    if (s.vertical) {
      from = {cx - i, cy - along};
      to = {cx + i, cy - along};
    } else {
      from = {cx + along, cy - i};
      to = {cx + along, cy + i};
    }
    GpiMove(hps, &from);
    GpiLine(hps, &to);
  }
}

void Paint(HWND hwnd, const ScrollBar& s) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  WinFillRect(hps, &r, SYSCLR_BUTTONMIDDLE);
  Layout l = LayoutOf(s, hwnd, s.tracking ? s.trackPosition : s.position);
  bool usable = s.last >= s.first && (s.total == 0 || s.visible < s.total);
  RECTL start = SpanRect(s, hwnd, 0, l.arrow);
  RECTL end = SpanRect(s, hwnd, l.length - l.arrow, l.arrow);
  // An arrow held down with the pointer on it looks pressed.
  bool held = s.repeating && CommandAt(l, s.pointerAt) == s.repeating;
  for (auto [button, command] : {std::pair{start, SB_LINEUP}, std::pair{end, SB_LINEDOWN}}) {
    WinFillRect(hps, &button, SYSCLR_BUTTONMIDDLE);
    DrawOutline(hps, button, SYSCLR_WINDOWFRAME);
    DrawBevel(hps, Inset(button, 1), held && s.repeating == command, 2);
  }
  DrawArrow(hps, s, start, true);
  DrawArrow(hps, s, end, false);
  if (usable) {
    RECTL thumb = SpanRect(s, hwnd, l.thumbStart, l.thumbLength);
    WinFillRect(hps, &thumb, SYSCLR_BUTTONMIDDLE);
    DrawOutline(hps, thumb, SYSCLR_WINDOWFRAME);
    DrawBevel(hps, Inset(thumb, 1), false, 2);
  }
  WinEndPaint(hps);
}

SHORT Clamp(const ScrollBar& s, SHORT position) { return std::clamp(position, s.first, std::max(s.first, s.last)); }

}  // namespace

MRESULT ScrollBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    ScrollBar* s = AttachState<ScrollBar>(hwnd);
    s->vertical = static_cast<const CREATESTRUCT*>(mp2)->flStyle & SBS_VERT;
    return nullptr;
  }
  ScrollBar* s = StateOf<ScrollBar>(hwnd);
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_DESTROY:
      DetachState<ScrollBar>(hwnd);
      return nullptr;
    case WM_PAINT:
      Paint(hwnd, *s);
      return nullptr;
    case WM_BUTTON1DBLCLK:  // a second press, as the first
    case WM_BUTTON1DOWN:
      ButtonDown(hwnd, *s, SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1)));
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      MouseMove(hwnd, *s, SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1)));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
      ButtonUp(hwnd, *s);
      return MRFROMLONG(TRUE);
    case WM_TIMER:
      if (LONGFROMMP(mp1) != TID_SCROLL) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      Repeat(hwnd, *s);
      return nullptr;
    case SBM_SETSCROLLBAR:
      s->first = SHORT(SHORT1FROMMP(mp2));
      s->last = SHORT(SHORT2FROMMP(mp2));
      s->position = Clamp(*s, SHORT(SHORT1FROMMP(mp1)));
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case SBM_SETPOS:
      s->position = Clamp(*s, SHORT(SHORT1FROMMP(mp1)));
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case SBM_QUERYPOS:
      return MRFROMLONG(static_cast<USHORT>(s->position));
    case SBM_QUERYRANGE:
      return MRFROM2SHORT(static_cast<USHORT>(s->first), static_cast<USHORT>(s->last));
    case SBM_SETTHUMBSIZE:
      s->visible = static_cast<USHORT>(SHORT1FROMMP(mp1));
      s->total = static_cast<USHORT>(SHORT2FROMMP(mp1));
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm
