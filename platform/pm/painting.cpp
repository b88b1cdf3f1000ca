// Invalid areas, WM_PAINT and the presentation spaces windows paint with.
#include "gpi_draw.h"

#include <set>

namespace pm {

namespace {

Rect FromRectl(const RECTL& r) { return {r.xLeft, r.yBottom, r.xRight, r.yTop}; }

// Depth first, a window before its children: DrawableRegionLocked lets a parent paint over its
// invalid children, so their turn must come after it. A hidden window ends the search of its whole
// subtree. With a null q, windows of any queue match.
HWND FindInvalidLocked(Window* w, Queue* q) {
  if (!w->Visible()) return NULLHANDLE;
  if (!w->invalid.Empty() && (!q || w->queue == q)) return w->handle;
  // Bottom sibling first, as they are stacked.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
    if (HWND h = FindInvalidLocked(*it, q)) return h;
  return NULLHANDLE;
}

// Where a window may draw: its visible part, less the children whose pixels
// are still good. Children that are invalid too are painted over and then
// repaint themselves.
Region DrawableRegionLocked(Window* w) {
  WindowManager& wm = Wm();
  Region region = wm.VisibleRegionLocked(w);
  POINTL origin = wm.ScreenOriginLocked(w);
  for (Window* c : w->children) {
    if (!c->Visible()) continue;
    // The child's rectangle is in the parent's coordinates and its invalid area in its own, so
    // both are moved to the screen before they are subtracted. With the parent's origin at
    // (100,200), a child at (10,10) sized 50 by 20 covers 110,210 to 160,230. If its bottom 5 rows
    // are invalid, only 110,215 to 160,230 is kept from the parent.
    Region kept(Rect{c->x, c->y, c->x + c->cx, c->y + c->cy}.Offset(origin.x, origin.y));
    Region repainted = c->invalid;
    repainted.Offset(origin.x + c->x, origin.y + c->y);
    kept.Subtract(repainted);
    region.Subtract(kept);
  }
  return region;
}

// Where a window draws outside WM_PAINT: its visible area less its children.
Region ClipOutsidePaintingLocked(Window* w) {
  WindowManager& wm = Wm();
  Region clip = wm.VisibleRegionLocked(w);
  POINTL origin = wm.ScreenOriginLocked(w);
  for (Window* c : w->children)
    if (c->Visible()) clip.Subtract(Rect{c->x, c->y, c->x + c->cx, c->y + c->cy}.Offset(origin.x, origin.y));
  return clip;
}

// The clip must be in screen coordinates. The paint flag decides which call can end the space:
// WinEndPaint or WinReleasePS.
HPS CreateSpaceLocked(Window* w, Region clip, bool paint) {
  WindowManager& wm = Wm();
  auto ps = std::make_unique<PresentationSpace>();
  POINTL origin = wm.ScreenOriginLocked(w);
  ps->hwnd = w->handle;
  ps->paint = paint;
  ps->clip = std::move(clip);
  ps->originX = origin.x;
  ps->originY = origin.y;
  ps->foreground = wm.PresColorLocked(w, PP_FOREGROUNDCOLOR, SystemColor(SYSCLR_WINDOWTEXT).value_or(0));
  ps->fontName = wm.PresFontLocked(w);
  HPS hps = wm.spaces.Add(std::move(ps));
  if (hps) w->spaces.push_back(hps);
  return hps;
}

// Presents what the space drew and gives it up.
void ReleaseSpaceLocked(HPS hps, const PresentationSpace& ps) {
  WindowManager& wm = Wm();
  // ps refers to the entry that Remove takes out, so its clip and window are used first. The
  // window may be gone by now; the space is removed all the same.
  wm.PresentLocked(ps.clip);
  if (Window* w = wm.windows.Find(ps.hwnd)) std::erase(w->spaces, hps);
  wm.spaces.Remove(hps);
}

}  // namespace

void FollowWindowLocked(PresentationSpace& ps) {
  Window* w = Wm().windows.Find(ps.hwnd);
  if (!w) {
    // With its window gone the space keeps an empty clip, so it has no area left to draw in.
    ps.clip.Clear();
    return;
  }
  POINTL origin = Wm().ScreenOriginLocked(w);
  ps.originX = origin.x;
  ps.originY = origin.y;
  ps.clip = ClipOutsidePaintingLocked(w);
  ApplyClipRegionLocked(ps);
}

HWND FindPaintLocked(Queue* q) {
  // The queue's count spares a walk through the whole window tree each time the message loop looks
  // for work.
  if (q->invalidWindows == 0) return NULLHANDLE;
  return FindInvalidLocked(&Wm().desktop, q);
}

}  // namespace pm

using namespace pm;

extern "C" {

BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.FindLocked(hwnd);
  if (!w) return FALSE;
  wm.InvalidateLocked(w, prcl ? FromRectl(*prcl) : w->Bounds(), fIncludeChildren);
  return TRUE;
}

BOOL WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.FindLocked(hwnd);
  if (!w) return FALSE;
  Rect area = prcl ? FromRectl(*prcl) : w->Bounds();
  wm.ValidateLocked(w, area);
  if (fIncludeChildren) {
    // The area is shifted into each window's own coordinates on the way down. An area of 0,0 to
    // 100,100 becomes -30,-40 to 70,60 for a child at (30,40).
    std::vector<std::pair<Window*, Rect>> pending;
    for (Window* c : w->children) pending.push_back({c, area.Offset(-c->x, -c->y)});
    while (!pending.empty()) {
      auto [c, a] = pending.back();
      pending.pop_back();
      wm.ValidateLocked(c, a);
      for (Window* g : c->children) pending.push_back({g, a.Offset(-g->x, -g->y)});
    }
  }
  return TRUE;
}

BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.FindLocked(hwnd);
  if (!w || w->invalid.Empty()) return FALSE;
  if (prcl) {
    // This is the box around the invalid region, which may also enclose valid parts.
    Rect b = w->invalid.Bounds();
    *prcl = {b.x0, b.y0, b.x1, b.y1};
  }
  return TRUE;
}

BOOL WinUpdateWindow(HWND hwnd) {
  WindowManager& wm = Wm();
  {
    std::lock_guard<std::mutex> guard(wm.lock);
    if (!wm.FindLocked(hwnd)) return FALSE;
  }
  // Each window is painted once here, even if its painting leaves it
  // invalid; the queue gives it WM_PAINT again later.
  std::set<HWND> painted;
  for (;;) {
    HWND next = NULLHANDLE;
    {
      // The lock covers only the search, because WinSendMsg takes it again. Painting may destroy
      // or move windows, so each round starts over from the handle and keeps no pointers.
      std::lock_guard<std::mutex> guard(wm.lock);
      Window* w = wm.FindLocked(hwnd);
      if (!w) return TRUE;
      std::vector<Window*> stack{w};
      while (!stack.empty() && !next) {
        Window* c = stack.back();
        stack.pop_back();
        if (!c->Visible()) continue;
        if (!c->invalid.Empty() && !painted.count(c->handle)) next = c->handle;
        stack.insert(stack.end(), c->children.begin(), c->children.end());
      }
    }
    if (!next) return TRUE;
    painted.insert(next);
    WinSendMsg(next, WM_PAINT, nullptr, nullptr);
  }
}

HPS WinBeginPaint(HWND hwnd, HPS, PRECTL prclPaint) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.windows.Find(hwnd);
  if (!w) return NULLHANDLE;
  // Copied before ValidateLocked below empties it. The caller gets its bounds in window
  // coordinates, while the clip needs it on the screen.
  Region update = w->invalid;
  update.Intersect(w->Bounds());
  Rect bounds = update.Bounds();
  Region clip = DrawableRegionLocked(w);
  POINTL origin = wm.ScreenOriginLocked(w);
  update.Offset(origin.x, origin.y);
  clip.Intersect(update);
  // Validated before any drawing, so whatever becomes invalid during painting brings another
  // WM_PAINT. Children keep their invalid areas and are painted in their own turn.
  wm.ValidateLocked(w, w->Bounds());
  if (prclPaint) *prclPaint = {bounds.x0, bounds.y0, bounds.x1, bounds.y1};
  return CreateSpaceLocked(w, std::move(clip), true);
}

BOOL WinEndPaint(HPS hps) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = wm.spaces.Find(hps);
  if (!ps || !ps->paint) return FALSE;
  ReleaseSpaceLocked(hps, *ps);
  return TRUE;
}

HPS WinGetPS(HWND hwnd) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.windows.Find(hwnd);
  if (!w) return NULLHANDLE;
  // The window's invalid area stays as it is, so a pending WM_PAINT still comes.
  return CreateSpaceLocked(w, ClipOutsidePaintingLocked(w), false);
}

BOOL WinReleasePS(HPS hps) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = wm.spaces.Find(hps);
  if (!ps || ps->paint) return FALSE;
  ReleaseSpaceLocked(hps, *ps);
  return TRUE;
}

}  // extern "C"
