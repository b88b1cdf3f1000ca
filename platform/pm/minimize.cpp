// Minimised and maximised windows: the place each state gives a window,
// where it goes back to when restored, and who is active once the active
// window is minimised.
#include "windowmanager.h"

#include <algorithm>

namespace pm {

namespace {

// A minimised window is an icon with its title under it, in a row along the
// bottom of its parent from the left, the next row above when that is full.
constexpr LONG kIconCx = 96, kIconCy = 56, kIconGap = 4;

enum class State { Normal, Minimized, Maximized };

State StateOf(const Window* w) {
  if (w->style & WS_MINIMIZED) return State::Minimized;
  if (w->style & WS_MAXIMIZED) return State::Maximized;
  return State::Normal;
}

// The first place of the rows that no other minimised window of the parent
// takes.
Rect IconPlaceLocked(const Window* w) {
  const Window* parent = w->parent;
  const LONG columns = std::max<LONG>(1, (parent->cx - kIconGap) / (kIconCx + kIconGap));
  for (LONG slot = 0;; ++slot) {
    LONG x = kIconGap + slot % columns * (kIconCx + kIconGap), y = kIconGap + slot / columns * (kIconCy + kIconGap);
    bool taken = std::any_of(parent->children.begin(), parent->children.end(), [&](const Window* s) {
      return s != w && (s->style & WS_MINIMIZED) && s->x == x && s->y == y;
    });
    if (!taken) return {x, y, x + kIconCx, y + kIconCy};
  }
}

}  // namespace

bool ProposeMinMax(HWND hwnd, ULONG& fl, LONG& x, LONG& y, LONG& cx, LONG& cy) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.windows.Find(hwnd);
  if (!w || w->destroying) return false;
  const State now = StateOf(w);
  State want = State::Normal;
  if (fl & SWP_MINIMIZE) want = State::Minimized;
  else if (fl & SWP_MAXIMIZE) want = State::Maximized;
  else if (now == State::Minimized && w->restoreMaximized) want = State::Maximized;
  fl &= ~kMinMaxFlags;
  if (want == now) return true;
  const Rect place = want == State::Minimized   ? IconPlaceLocked(w)
                     : want == State::Maximized ? w->parent->Bounds()
                                                : w->restore;
  fl |= SWP_MOVE | SWP_SIZE |
        (want == State::Minimized ? SWP_MINIMIZE : want == State::Maximized ? SWP_MAXIMIZE : SWP_RESTORE);
  x = place.x0;
  y = place.y0;
  cx = place.x1 - place.x0;
  cy = place.y1 - place.y0;
  return true;
}

void EnterMinMaxLocked(Window* w, ULONG fl) {
  const State now = StateOf(w);
  if (now == State::Normal) w->restore = w->AreaInParent();
  if (fl & SWP_MINIMIZE) w->restoreMaximized = now == State::Maximized;
  w->style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
  if (fl & SWP_MINIMIZE) w->style |= WS_MINIMIZED;
  else if (fl & SWP_MAXIMIZE) w->style |= WS_MAXIMIZED;
}

FocusChange PassActivationLocked(Window* w) {
  WindowManager& wm = Wm();
  if (wm.active != w->handle) return {};
  const auto& tops = wm.desktop.children;
  for (auto it = std::find(tops.begin(), tops.end(), w); it != tops.end(); ++it)
    if (*it != w && (*it)->Visible() && !((*it)->style & WS_MINIMIZED) && !(*it)->destroying) return ActivateLocked(*it);
  return DeactivateLocked(w);
}

}  // namespace pm
