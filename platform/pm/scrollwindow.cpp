// WinScrollWindow: what a window shows moves by an offset; what is left is
// to be repainted.
#include "gpi_draw.h"

namespace pm {

namespace {

// Far enough to scroll anything off any window, near enough for the sums to
// stay in 32 bits.
constexpr LONG kMaxOffset = LONG{1} << 29;

Rect FromRectl(const RECTL& r) { return {r.xLeft, r.yBottom, r.xRight, r.yTop}; }

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

LONG WinScrollWindow(HWND hwnd, LONG dx, LONG dy, const RECTL* prclScroll, const RECTL* prclClip, HRGN hrgnUpdate,
                     PRECTL prclUpdate, ULONG fsScroll) {
  WindowManager& wm = Wm();
  std::vector<std::pair<HWND, POINTL>> moves;
  LONG complexity;
  {
    std::lock_guard<std::mutex> guard(wm.lock);
    Window* w = wm.windows.Find(hwnd);
    if (!w || (fsScroll & ~ULONG(SW_SCROLLCHILDREN | SW_INVALIDATERGN)) || std::abs(int64_t{dx}) > kMaxOffset ||
        std::abs(int64_t{dy}) > kMaxOffset)
      return RGN_ERROR;
    Rect area = prclScroll ? FromRectl(*prclScroll) : w->Bounds();
    if (prclClip) area = area.Intersect(FromRectl(*prclClip));
    if (area.x0 < -kMaxOffset || area.y0 < -kMaxOffset || area.x1 > kMaxOffset || area.y1 > kMaxOffset) return RGN_ERROR;
    PresentationSpace ps;
    ps.hwnd = hwnd;
    FollowWindowLocked(ps);
    Region visible = ps.clip;
    visible.Offset(-ps.originX, -ps.originY);
    ps.clip.Intersect(area.Offset(ps.originX, ps.originY));
    if (!area.Empty()) BlitLocked(ps, &ps, area.Offset(dx, dy), area, ROP_SRCCOPY, 0, 0);
    wm.PresentLocked(ps.clip);
    // Left to repaint: what nothing moved onto, and what moved from where
    // the window could not be seen.
    Region update(area);
    update.Subtract(area.Offset(dx, dy));
    Region unseen(area);
    unseen.Subtract(visible);
    unseen.Offset(dx, dy);
    unseen.Intersect(area);
    for (const Rect& r : unseen.Rects()) update.Add(r);
    if (hrgnUpdate && !SetRegionAreaLocked(hrgnUpdate, update)) return RGN_ERROR;
    if (prclUpdate) {
      const Rect b = update.Bounds();
      *prclUpdate = {b.x0, b.y0, b.x1, b.y1};
    }
    if (fsScroll & SW_INVALIDATERGN)
      for (const Rect& r : update.Rects()) wm.InvalidateLocked(w, r, false);
    if (fsScroll & SW_SCROLLCHILDREN)
      for (const Window* c : w->children)
        if (!prclScroll || area.Contains(c->x, c->y)) moves.push_back({c->handle, {c->x + dx, c->y + dy}});
    complexity = RegionComplexity(update);
  }
  // Outside the lock: moving a child sends it messages.
  for (const auto& [child, to] : moves) WinSetWindowPos(child, NULLHANDLE, to.x, to.y, 0, 0, SWP_MOVE);
  return complexity;
}

}  // extern "C"
