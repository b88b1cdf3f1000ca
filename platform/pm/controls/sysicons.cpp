// The system's message icons, drawn from spans and lines so that they scale
// with nothing and need no image files.
#include "controls.h"

#include "windowmanager.h"

#include <cmath>

namespace pm {

namespace {

void Span(HPS hps, LONG x0, LONG x1, LONG y, LONG color) {
  RECTL r{x0, y, x1, y + 1};
  WinFillRect(hps, &r, color);
}

// A filled disc across the icon, row by row.
void Disc(HPS hps, LONG x, LONG y, LONG color) {
  const double radius = kIconSize / 2.0 - 1;
  for (LONG row = 0; row < kIconSize; ++row) {
    double dy = row + 0.5 - kIconSize / 2.0;
    if (std::abs(dy) > radius) continue;
    LONG half = static_cast<LONG>(std::lround(std::sqrt(radius * radius - dy * dy)));
    Span(hps, x + kIconSize / 2 - half, x + kIconSize / 2 + half, y + row, color);
  }
}

void Triangle(HPS hps, LONG x, LONG y, LONG fill, LONG edge) {
  for (LONG row = 1; row < kIconSize - 1; ++row) {
    LONG half = (kIconSize - 1 - row) / 2 + 1;
    Span(hps, x + kIconSize / 2 - half, x + kIconSize / 2 + half, y + row, edge);
    if (half > 2 && row > 2) Span(hps, x + kIconSize / 2 - half + 2, x + kIconSize / 2 + half - 2, y + row, fill);
  }
}

void Block(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG color) {
  RECTL r{x0, y0, x1, y1};
  WinFillRect(hps, &r, color);
}

void ThickLine(HPS hps, POINTL a, POINTL b, LONG color) {
  GpiSetColor(hps, color);
  for (LONG d = -1; d <= 1; ++d) {
    POINTL from{a.x + d, a.y}, to{b.x + d, b.y};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
  }
}

}  // namespace

bool DrawSystemIcon(HPS hps, LONG x, LONG y, LONG icon) {
  const LONG c = kIconSize / 2;
  switch (icon) {
    case SPTR_ICONERROR:
      Disc(hps, x, y, 0xC81E1E);
      ThickLine(hps, {x + 10, y + 10}, {x + 21, y + 21}, CLR_WHITE);
      ThickLine(hps, {x + 10, y + 21}, {x + 21, y + 10}, CLR_WHITE);
      return true;
    case SPTR_ICONWARNING:
      Triangle(hps, x, y, 0xF0C020, CLR_BLACK);
      Block(hps, x + c - 2, y + 12, x + c + 2, y + 24, CLR_BLACK);
      Block(hps, x + c - 2, y + 5, x + c + 2, y + 9, CLR_BLACK);
      return true;
    case SPTR_ICONINFORMATION:
      Disc(hps, x, y, 0x2F6DB5);
      Block(hps, x + c - 2, y + 21, x + c + 2, y + 25, CLR_WHITE);
      Block(hps, x + c - 2, y + 7, x + c + 2, y + 18, CLR_WHITE);
      return true;
    case SPTR_ICONQUESTION: {
      Disc(hps, x, y, 0x2A7F62);
      // The hook of the question mark, then its stem and dot.
      const POINTL hook[] = {{x + 11, y + 20}, {x + 13, y + 24}, {x + 19, y + 24},
                             {x + 21, y + 20}, {x + 16, y + 16}, {x + 16, y + 12}};
      for (size_t i = 1; i < std::size(hook); ++i) ThickLine(hps, hook[i - 1], hook[i], CLR_WHITE);
      Block(hps, x + c - 2, y + 6, x + c + 2, y + 10, CLR_WHITE);
      return true;
    }
    default:
      return false;
  }
}

void DrawIconData(HPS hps, LONG x, LONG y, const POINTERDATA& icon) {
  if (icon.cx <= 0 || icon.cy <= 0 || !icon.pixels) return;
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  if (PresentationSpace* ps = wm.spaces.Find(hps)) DrawImageLocked(*ps, x, y, icon.cx, icon.cy, icon.pixels);
}

SIZEL FrameIconSize(const FrameData& d) {
  if (d.iconPointer) {
    WindowManager& wm = Wm();
    std::lock_guard<std::mutex> guard(wm.lock);
    if (const Pointer* p = wm.pointers.Find(d.iconPointer)) return {p->cx, p->cy};
  }
  return d.icon ? SIZEL{d.icon->cx, d.icon->cy} : SIZEL{0, 0};
}

void DrawFrameIcon(HPS hps, LONG x, LONG y, const FrameData& d) {
  if (d.iconPointer && WinDrawPointer(hps, x, y, d.iconPointer, DP_NORMAL)) return;
  if (d.icon) DrawIconData(hps, x, y, *d.icon);
}

}  // namespace pm
