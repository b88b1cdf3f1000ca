// Moving and sizing a frame: by dragging its title bar or sizing border, or
// from the system menu's Move and Size with the arrow keys (Enter keeps the
// new place, Esc goes back).
#include "controls.h"

#include <algorithm>

namespace pm {

namespace {

// Keeps one move or size operation in the frame's FrameData, from StartTrack until EndTrack clears
// trackEdges. The rectangle the frame began with stays in trackFrom, and Apply computes each new
// place from it and the whole distance gone, so that steps cut short by the minimum size do not
// add up to a drift. TrackMouse and TrackKey each serve only a track of their own kind and return
// false otherwise.
constexpr LONG kKeyStep = 8;

void Apply(HWND frame, const FrameData& d, LONG dx, LONG dy) {
  LONG x = d.trackFrom.x, y = d.trackFrom.y, cx = d.trackFrom.cx, cy = d.trackFrom.cy;
  if (d.trackEdges == kTrackMove) {
    WinSetWindowPos(frame, NULLHANDLE, x + dx, y + dy, 0, 0, SWP_MOVE);
    return;
  }
  const LONG minCx = 2 * FrameBorderWidth(d.flags) + 4 * WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  const LONG minCy = 2 * FrameBorderWidth(d.flags) + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  if (d.trackEdges & kTrackLeft) {
    // The right edge stays where it was, also at the minimum width: with x 100, cx 200, minCx 90
    // and dx 150, cx becomes 90 and x 210, so the right edge is still at 300.
    LONG right = x + cx;
    cx = std::max(minCx, cx - dx);
    x = right - cx;
  } else if (d.trackEdges & kTrackRight) {
    cx = std::max(minCx, cx + dx);
  }
  if (d.trackEdges & kTrackBottom) {
    LONG top = y + cy;
    cy = std::max(minCy, cy - dy);
    y = top - cy;
  } else if (d.trackEdges & kTrackTop) {
    cy = std::max(minCy, cy + dy);
  }
  WinSetWindowPos(frame, NULLHANDLE, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
}

void EndTrack(HWND frame, FrameData& d) {
  bool keyboard = d.trackKeyboard;
  // The track is over before capture or focus change, so that a message sent to the frame by that
  // change finds none running.
  d.trackEdges = 0;
  d.trackKeyboard = false;
  if (!keyboard) {
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    return;
  }
  HWND back = WinIsWindow(NULLHANDLE, d.savedFocus) ? d.savedFocus : WinWindowFromID(frame, FID_CLIENT);
  if (back) WinSetFocus(HWND_DESKTOP, back);
}

}  // namespace

// The casts to SHORT keep the sign of a point left of or below the window, as captured input may
// have. Screen coordinates are needed because the frame moves under the pointer during the track.
POINTL ScreenPoint(HWND hwnd, MPARAM mp1) {
  POINTL p{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
  return p;
}

void StartTrack(HWND frame, unsigned edges, bool keyboard, POINTL screen) {
  FrameData* d = FrameDataOf(frame);
  if (!d || !edges || IsMinimized(frame)) return;
  d->trackEdges = edges;
  d->trackKeyboard = keyboard;
  WinQueryWindowPos(frame, &d->trackFrom);
  if (keyboard) {
    d->trackStart = {0, 0};  // from the keyboard: the distance gone so far
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (WinIsChild(focus, frame)) d->savedFocus = focus;
    WinSetFocus(HWND_DESKTOP, frame);
  } else {
    d->trackStart = screen;
    WinSetCapture(HWND_DESKTOP, frame);
  }
}

bool TrackMouse(HWND frame, ULONG msg, MPARAM mp1) {
  FrameData* d = FrameDataOf(frame);
  if (!d || !d->trackEdges || d->trackKeyboard) return false;
  POINTL now = ScreenPoint(frame, mp1);
  Apply(frame, *d, now.x - d->trackStart.x, now.y - d->trackStart.y);
  // The button's release still counts as a last step, applied above, before the track ends.
  if (msg == WM_BUTTON1UP) EndTrack(frame, *d);
  return true;
}

bool TrackKey(HWND frame, MPARAM mp1, MPARAM mp2) {
  FrameData* d = FrameDataOf(frame);
  USHORT flags = static_cast<USHORT>(SHORT1FROMMP(mp1));
  if (!d || !d->trackEdges || !d->trackKeyboard || !(flags & KC_VIRTUALKEY) || (flags & KC_KEYUP)) return false;
  switch (static_cast<USHORT>(SHORT2FROMMP(mp2))) {
    case VK_LEFT: d->trackStart.x -= kKeyStep; break;
    case VK_RIGHT: d->trackStart.x += kKeyStep; break;
    case VK_UP: d->trackStart.y += kKeyStep; break;
    case VK_DOWN: d->trackStart.y -= kKeyStep; break;
    case VK_ENTER:
    case VK_NEWLINE: EndTrack(frame, *d); return true;
    case VK_ESC:
      d->trackStart = {0, 0};
      Apply(frame, *d, 0, 0);
      EndTrack(frame, *d);
      return true;
    default: return true;
  }
  Apply(frame, *d, d->trackStart.x, d->trackStart.y);
  return true;
}

// Gives 0 inside the border, else one edge or the two of a corner. With a border of 4 and a title
// bar of 20, the point (2, 10) is on the left edge and below 20, so it gives left and bottom.
unsigned BorderEdgesAt(HWND frame, LONG x, LONG y) {
  FrameData* d = FrameDataOf(frame);
  if (!d) return 0;
  RECTL r;
  WinQueryWindowRect(frame, &r);
  LONG b = FrameBorderWidth(d->flags);
  // Corners reach a title bar's height along each edge.
  LONG corner = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  bool left = x < b, right = x >= r.xRight - b, bottom = y < b, top = y >= r.yTop - b;
  if (!left && !right && !bottom && !top) return 0;
  unsigned edges = 0;
  if (left || ((bottom || top) && x < corner)) edges |= kTrackLeft;
  if (right || ((bottom || top) && x >= r.xRight - corner)) edges |= kTrackRight;
  if (bottom || ((left || right) && y < corner)) edges |= kTrackBottom;
  if (top || ((left || right) && y >= r.yTop - corner)) edges |= kTrackTop;
  return edges;
}

}  // namespace pm
