// Drawing in a presentation space: rectangles, lines, text. Everything is
// clipped to the space's region of the screen.
#include "fonts.h"
#include "windowmanager.h"

#include <cstring>

namespace pm {

namespace {

PresentationSpace* FindSpaceLocked(HPS hps) { return Wm().spaces.Find(hps); }

void FillLocked(const Region& clip, const Rect& area, ULONG color) {
  display::Framebuffer& screen = Wm().screen;
  for (const Rect& c : clip.Rects()) {
    Rect r = c.Intersect(area);
    if (r.Empty()) continue;
    for (LONG row = screen.Height() - r.y1; row < screen.Height() - r.y0; ++row) {
      uint32_t* p = screen.Row(row);
      std::fill(p + r.x0, p + r.x1, color);
    }
  }
}

uint32_t Blend(uint32_t under, uint32_t over, unsigned alpha) {
  uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    unsigned a = (under >> shift) & 0xFF, b = (over >> shift) & 0xFF;
    result |= ((a * (255 - alpha) + b * alpha + 127) / 255) << shift;
  }
  return result;
}

// Lines include both end points.
void LineLocked(const PresentationSpace& ps, POINTL from, POINTL to, ULONG color) {
  LONG x0 = from.x + ps.originX, y0 = from.y + ps.originY;
  LONG x1 = to.x + ps.originX, y1 = to.y + ps.originY;
  if (x0 == x1 || y0 == y1) {
    FillLocked(ps.clip, {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1}, color);
    return;
  }
  display::Framebuffer& screen = Wm().screen;
  LONG dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  LONG sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  LONG err = dx + dy;
  for (;;) {
    if (ps.clip.Contains(x0, y0)) screen.Row(screen.Height() - 1 - y0)[x0] = color;
    if (x0 == x1 && y0 == y1) return;
    LONG e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// Draws text with its baseline starting at (x, y) on the screen, inside
// limit; returns the pen position after the last character.
LONG TextLocked(const PresentationSpace& ps, Font& font, LONG x, LONG y, const char* text, size_t length,
                ULONG color, const Rect& limit) {
  display::Framebuffer& screen = Wm().screen;
  for (size_t i = 0; i < length; ++i) {
    const Glyph& g = font.GlyphFor(CodepointOf(static_cast<unsigned char>(text[i])));
    Rect box{x + g.left, y + g.top - g.rows, x + g.left + g.width, y + g.top};
    for (const Rect& c : ps.clip.Rects()) {
      Rect r = c.Intersect(box).Intersect(limit);
      for (LONG sy = r.y0; sy < r.y1; ++sy) {
        const uint8_t* coverage = g.coverage.data() + size_t(box.y1 - 1 - sy) * g.width;
        uint32_t* row = screen.Row(screen.Height() - 1 - sy);
        for (LONG sx = r.x0; sx < r.x1; ++sx)
          if (unsigned a = coverage[sx - box.x0]) row[sx] = a == 255 ? color : Blend(row[sx], color, a);
      }
    }
    x += g.advance;
  }
  return x;
}

size_t LengthOf(LONG count, const char* text) { return count < 0 ? std::strlen(text) : size_t(count); }

}  // namespace

void DrawImageLocked(const PresentationSpace& ps, LONG x, LONG y, LONG cx, LONG cy, const uint32_t* argb) {
  display::Framebuffer& screen = Wm().screen;
  Rect box = Rect{x, y, x + cx, y + cy}.Offset(ps.originX, ps.originY);
  for (const Rect& c : ps.clip.Rects()) {
    Rect r = c.Intersect(box);
    for (LONG sy = r.y0; sy < r.y1; ++sy) {
      const uint32_t* source = argb + size_t(box.y1 - 1 - sy) * cx;
      uint32_t* row = screen.Row(screen.Height() - 1 - sy);
      for (LONG sx = r.x0; sx < r.x1; ++sx) {
        uint32_t pixel = source[sx - box.x0];
        if (unsigned a = pixel >> 24) row[sx] = Blend(row[sx], pixel & 0xFFFFFF, a);
      }
    }
  }
}

}  // namespace pm

using namespace pm;

extern "C" {

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = FindSpaceLocked(hps);
  if (!ps || !prcl) return FALSE;
  Rect area = Rect{prcl->xLeft, prcl->yBottom, prcl->xRight, prcl->yTop}.Offset(ps->originX, ps->originY);
  FillLocked(ps->clip, area, wm.ResolveColorLocked(lColor, ps->foreground));
  return TRUE;
}

BOOL GpiSetColor(HPS hps, LONG lColor) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = FindSpaceLocked(hps);
  if (!ps) return FALSE;
  ps->color = lColor;
  return TRUE;
}

LONG GpiQueryColor(HPS hps) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = FindSpaceLocked(hps);
  return ps ? ps->color : CLR_DEFAULT;
}

BOOL GpiMove(HPS hps, const POINTL* pptlPoint) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = FindSpaceLocked(hps);
  if (!ps || !pptlPoint) return FALSE;
  ps->position = *pptlPoint;
  return TRUE;
}

LONG GpiLine(HPS hps, const POINTL* pptlEndPoint) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = FindSpaceLocked(hps);
  if (!ps || !pptlEndPoint) return 0;
  LineLocked(*ps, ps->position, *pptlEndPoint, wm.ResolveColorLocked(ps->color, ps->foreground));
  ps->position = *pptlEndPoint;
  return 1;
}

LONG GpiCharStringAt(HPS hps, const POINTL* pptlPoint, LONG lCount, PCCH pchString) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = FindSpaceLocked(hps);
  if (!ps || !pptlPoint || !pchString) return 0;
  Font* font = FindFont(ps->fontName);
  if (!font) return 0;
  LONG end = TextLocked(*ps, *font, pptlPoint->x + ps->originX, pptlPoint->y + ps->originY, pchString,
                        LengthOf(lCount, pchString), wm.ResolveColorLocked(ps->color, ps->foreground),
                        wm.desktop.Bounds());
  ps->position = {end - ps->originX, pptlPoint->y};
  return 1;
}

LONG WinDrawText(HPS hps, LONG cchText, PCCH lpchText, const RECTL* prcl, LONG clrFore, LONG clrBack,
                 ULONG flCmd) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = FindSpaceLocked(hps);
  if (!ps || !lpchText || !prcl) return 0;
  Rect box = Rect{prcl->xLeft, prcl->yBottom, prcl->xRight, prcl->yTop}.Offset(ps->originX, ps->originY);
  if (flCmd & DT_ERASERECT) FillLocked(ps->clip, box, wm.ResolveColorLocked(clrBack, ps->foreground));
  Font* font = FindFont(ps->fontName);
  if (!font) return 0;
  size_t length = LengthOf(cchText, lpchText);
  LONG width = font->TextWidth(lpchText, length);
  LONG x = box.x0;
  if (flCmd & DT_CENTER) x = box.x0 + (box.x1 - box.x0 - width) / 2;
  else if (flCmd & DT_RIGHT) x = box.x1 - width;
  LONG y = box.y1 - font->Ascender();
  if (flCmd & DT_BOTTOM) y = box.y0 + font->Descender();
  else if (flCmd & DT_VCENTER) y = box.y0 + (box.y1 - box.y0 - font->Ascender() - font->Descender()) / 2 + font->Descender();
  TextLocked(*ps, *font, x, y, lpchText, length, wm.ResolveColorLocked(clrFore, ps->foreground), box);
  return static_cast<LONG>(length);
}

LONG GpiQueryTextWidth(HPS hps, LONG lCount, PCCH pchString) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = FindSpaceLocked(hps);
  if (!ps || !pchString) return 0;
  Font* font = FindFont(ps->fontName);
  return font ? font->TextWidth(pchString, LengthOf(lCount, pchString)) : 0;
}

LONG GpiQueryFontHeight(HPS hps, PLONG plAscender, PLONG plDescender) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = FindSpaceLocked(hps);
  Font* font = ps ? FindFont(ps->fontName) : nullptr;
  if (!font) return 0;
  if (plAscender) *plAscender = font->Ascender();
  if (plDescender) *plDescender = font->Descender();
  return font->Ascender() + font->Descender();
}

}  // extern "C"
