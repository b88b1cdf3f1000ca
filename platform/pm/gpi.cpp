// Drawing in a presentation space: rectangles, lines, text. Everything is
// clipped to the space's region of the screen.
#include "gpi_draw.h"

#include <cstring>

namespace pm {

namespace {

// Mixes each 8-bit channel on its own. Adding 127 before the division rounds to nearest: 0 under
// 10 at alpha 150 gives (1500 + 127) / 255 = 6, where plain division would give 5. Alpha 0 returns
// the channels of under, 255 those of over.
uint32_t Blend(uint32_t under, uint32_t over, unsigned alpha) {
  uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    unsigned a = (under >> shift) & 0xFF, b = (over >> shift) & 0xFF;
    result |= ((a * (255 - alpha) + b * alpha + 127) / 255) << shift;
  }
  return result;
}

// The first k of 0 to n for which a test that turns from false to true as k
// grows holds; n + 1 when it never does.
template <class Test>
int64_t FirstStep(int64_t n, Test test) {
  // Bisection. The test sees values from 0 to n; n + 1 is just the answer for "never". With n = 7
  // and a test that turns true at 5, it tries 4, 6 and 5 and returns 5. A test that turned back to
  // false would make the result meaningless.
  int64_t low = 0, high = n + 1;
  while (low < high) {
    int64_t middle = low + (high - low) / 2;
    if (test(middle)) high = middle;
    else low = middle + 1;
  }
  return low;
}

}  // namespace

// The caller holds the window manager's lock and keeps it as long as it uses the pointer. A space
// tied to a window is brought up to date with it at each lookup, so drawing functions should start
// here and not keep a space from an earlier call. Null for an unknown handle.
PresentationSpace* FindSpaceLocked(HPS hps) {
  PresentationSpace* ps = Wm().spaces.Find(hps);
  if (ps && ps->followsWindow) FollowWindowLocked(*ps);
  return ps;
}

// To be called after drawing, with the lock still held. It presents the space's whole clip, not
// just what was drawn; spaces that follow no window are skipped.
void PresentDirectLocked(const PresentationSpace& ps) {
  if (ps.followsWindow) Wm().PresentLocked(ps.clip);
}

display::Framebuffer& SurfaceOf(const PresentationSpace& ps) { return ps.surface ? *ps.surface : Wm().screen; }

// Empty when the colour cannot be resolved; the drawing calls then fail before they touch a pixel.
std::optional<ULONG> ColorOf(const PresentationSpace& ps, LONG color) { return ps.colors.Resolve(color, ps.foreground); }

Rect SurfaceBoundsLocked(const PresentationSpace& ps) {
  const display::Framebuffer& surface = SurfaceOf(ps);
  return {0, 0, surface.Width(), surface.Height()};
}

// Combines the ink with the pixel already there, bit by bit. An unlisted mix overpaints.
uint32_t Mixed(uint32_t under, const Ink& ink) {
  const uint32_t s = ink.color, d = under;
  uint32_t result = s;
  switch (ink.mix) {
    case FM_OR: result = s | d; break;
    case FM_XOR: result = s ^ d; break;
    case FM_LEAVEALONE: result = d; break;
    case FM_AND: result = s & d; break;
    case FM_SUBTRACT: result = d & ~s; break;
    case FM_MASKSRCNOT: result = s & ~d; break;
    case FM_ZERO: result = 0; break;
    case FM_NOTMERGESRC: result = ~(s | d); break;
    case FM_NOTXORSRC: result = ~(s ^ d); break;
    case FM_INVERT: result = ~d; break;
    case FM_MERGESRCNOT: result = s | ~d; break;
    case FM_NOTCOPYSRC: result = ~s; break;
    case FM_MERGENOTSRC: result = ~s | d; break;
    case FM_NOTMASKSRC: result = ~(s & d); break;
    case FM_ONE: result = 0xFFFFFF; break;
    default: break;  // FM_OVERPAINT
  }
  // The complements also set the bits above the 24 colour bits, and this clears them: inverting
  // 0x00FF00 gives 0xFFFF00FF, then 0xFF00FF.
  return result & 0xFFFFFF;
}

// area is in surface coordinates, with the space's origin already added. The clip's rectangles
// must not overlap: a pixel visited twice under FM_XOR would get its old colour back.
void FillLocked(const PresentationSpace& ps, const Rect& area, const Ink& ink) {
  display::Framebuffer& screen = SurfaceOf(ps);
  Rect limit = area.Intersect(SurfaceBoundsLocked(ps));
  for (const Rect& c : ps.clip.Rects()) {
    Rect r = c.Intersect(limit);
    if (r.Empty()) continue;
    // Rectangles count y upwards from the bottom, rows run downwards from the top. On a surface
    // 480 high, y from 10 up to but not including 12 covers rows 468 and 469.
    for (LONG row = screen.Height() - r.y1; row < screen.Height() - r.y0; ++row) {
      uint32_t* p = screen.Row(row);
      if (ink.mix == FM_OVERPAINT) std::fill(p + r.x0, p + r.x1, ink.color);
      else
        for (uint32_t* q = p + r.x0; q != p + r.x1; ++q) *q = Mixed(*q, ink);
    }
  }
}

// Lines include both end points. Stepping from one end, pixel k along the
// longer axis lies floor((2 * minor * k + major) / (2 * major)) steps along the
// other: so the pixels inside the clip are found first and only those are
// visited, however far away the ends are. The arithmetic is 64-bit: ends at
// opposite corners of the 32-bit space are 2^32 apart.
void LineLocked(const PresentationSpace& ps, POINTL from, POINTL to, const Ink& ink, uint16_t style, bool skipFirst) {
  struct Point {
    int64_t x, y;
  };
  // Widened before the origin is added, since the sum of two 32-bit values may not fit in 32 bits.
  const int64_t x0 = int64_t{from.x} + ps.originX, y0 = int64_t{from.y} + ps.originY;
  const int64_t x1 = int64_t{to.x} + ps.originX, y1 = int64_t{to.y} + ps.originY;
  Rect bounds = ps.clip.Bounds().Intersect(SurfaceBoundsLocked(ps));
  if (bounds.Empty()) return;
  // A single point has to be dealt with here: its longer axis is 0, which the stepping below would
  // divide by. It is pixel 0 of the line, so bit 0 of the style decides whether it shows.
  if (x0 == x1 && y0 == y1) {
    if (!skipFirst && (style & 1) && bounds.Contains(LONG(x0), LONG(y0)))
      FillLocked(ps, {LONG(x0), LONG(y0), LONG(x0) + 1, LONG(y0) + 1}, ink);
    return;
  }
  // A solid horizontal or vertical line is a one-pixel-thick rectangle. The + 1 makes the
  // inclusive far end exclusive. Clamping to the bounds makes the narrowing to LONG harmless, and
  // a line wholly outside collapses: x from 200 to 300 against bounds 0 to 100 becomes 100 to 100,
  // which is empty.
  if ((x0 == x1 || y0 == y1) && style == 0xFFFF && !skipFirst) {
    auto clamp = [](int64_t v, LONG low, LONG high) { return LONG(std::clamp<int64_t>(v, low, high)); };
    FillLocked(ps,
               {clamp(std::min(x0, x1), bounds.x0, bounds.x1), clamp(std::min(y0, y1), bounds.y0, bounds.y1),
                clamp(std::max(x0, x1) + 1, bounds.x0, bounds.x1), clamp(std::max(y0, y1) + 1, bounds.y0, bounds.y1)},
               ink);
    return;
  }
  const bool xMajor = std::abs(x1 - x0) >= std::abs(y1 - y0);
  const int64_t major = xMajor ? std::abs(x1 - x0) : std::abs(y1 - y0);
  const int64_t minor = xMajor ? std::abs(y1 - y0) : std::abs(x1 - x0);
  const int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  auto at = [&](int64_t k) {
    // With both axes up to 2^32, twice their product reaches 2^65, hence the 128-bit arithmetic.
    // For a line from (0, 0) to (5, 2) the y values for k = 0 to 5 are 0, 0, 1, 1, 2, 2.
    int64_t m = static_cast<int64_t>((__int128(2) * minor * k + major) / (__int128(2) * major));
    return xMajor ? Point{x0 + sx * k, y0 + sy * m} : Point{x0 + sx * m, y0 + sy * k};
  };
  // Each coordinate moves one way only: the steps inside the bounds on an
  // axis are one run of k, its ends found by bisection.
  int64_t first = skipFirst ? 1 : 0, last = major;
  // Which edge is crossed on entering depends on the direction: a rising coordinate enters at low
  // and leaves at high, a falling one the other way round. Both tests thus turn from false to true
  // once, as FirstStep requires. If the line misses the bounds, first ends up above last and
  // nothing is drawn.
  auto keepInside = [&](int64_t Point::*axis, LONG low, LONG high, bool rising) {
    auto entered = [&](int64_t k) { return rising ? at(k).*axis >= low : at(k).*axis < high; };
    auto left = [&](int64_t k) { return rising ? at(k).*axis >= high : at(k).*axis < low; };
    first = std::max(first, FirstStep(major, entered));
    last = std::min(last, FirstStep(major, left) - 1);
  };
  keepInside(&Point::x, bounds.x0, bounds.x1, sx > 0);
  keepInside(&Point::y, bounds.y0, bounds.y1, sy > 0);
  display::Framebuffer& screen = SurfaceOf(ps);
  for (int64_t k = first; k <= last; ++k) {
    // k counts from the line's own start and not from the clip's edge, so dashes stay in place
    // when a different part of the line is redrawn.
    if (!((style >> (k % 16)) & 1)) continue;
    Point p = at(k);  // inside the bounds, so within 32 bits
    // The bounds are just the box around the clip; a region of several rectangles can have gaps
    // inside it.
    if (!ps.clip.Contains(LONG(p.x), LONG(p.y))) continue;
    uint32_t& pixel = screen.Row(screen.Height() - 1 - LONG(p.y))[p.x];
    pixel = Mixed(pixel, ink);
  }
}

// x and y give the pen on the baseline in surface coordinates. The result is the pen's x after the
// last character, also when the clip or the limit hid part of the text.
LONG TextLocked(const PresentationSpace& ps, Font& font, LONG x, LONG y, const char* text, size_t length,
                ULONG color, const Rect& limit, const LONG* advances) {
  display::Framebuffer& screen = SurfaceOf(ps);
  const Rect inside = limit.Intersect(SurfaceBoundsLocked(ps));
  for (size_t i = 0; i < length; ++i) {
    const Glyph& g = font.GlyphFor(CodepointOf(static_cast<unsigned char>(text[i])));
    // A glyph with top 6 and 9 rows, drawn at baseline 50, covers y from 47 up to 56: three of its
    // rows hang below the baseline.
    Rect box{x + g.left, y + g.top - g.rows, x + g.left + g.width, y + g.top};
    for (const Rect& c : ps.clip.Rects()) {
      Rect r = c.Intersect(box).Intersect(inside);
      for (LONG sy = r.y0; sy < r.y1; ++sy) {
        // Coverage is stored top row first, so the highest line of the box, y1 - 1, reads row 0.
        const uint8_t* coverage = g.coverage.data() + size_t(box.y1 - 1 - sy) * g.width;
        uint32_t* row = screen.Row(screen.Height() - 1 - sy);
        for (LONG sx = r.x0; sx < r.x1; ++sx)
          if (unsigned a = coverage[sx - box.x0]) row[sx] = a == 255 ? color : Blend(row[sx], color, a);
      }
    }
    // When advances are given they replace the font's own, one for each byte of the text.
    x += advances ? advances[i] : g.advance;
  }
  return x;
}

// A negative count means the text ends at its null byte.
size_t LengthOf(LONG count, const char* text) { return count < 0 ? std::strlen(text) : size_t(count); }

// Takes the source pixel under the middle of target pixel i. Stretching 2 pixels to 4 picks 0, 0,
// 1, 1; shrinking 4 to 2 picks 1 and 3. targetLength must not be 0.
LONG NearestPixel(LONG i, LONG targetLength, LONG sourceLength) {
  return static_cast<LONG>((__int128(2) * i + 1) * sourceLength / (__int128(2) * targetLength));
}

void DrawImageLocked(const PresentationSpace& ps, const ImageView& image, const Rect& source, const Rect& target) {
  const Rect box = target.Offset(ps.originX, ps.originY);
  const Rect inside = box.Intersect(SurfaceBoundsLocked(ps)).Intersect(ps.clip.Bounds());
  // Past this test the target box has a width and height above 0, so NearestPixel can divide by
  // them.
  if (source.Empty() || inside.Empty()) return;
  // The image's column under each column of the screen, -1 outside it.
  std::vector<LONG> columns;
  // The column mapping is the same for each row, so it is worked out once. The source rectangle
  // may reach beyond the image; such columns are marked and leave the screen as it is.
  for (LONG sx = inside.x0; sx < inside.x1; ++sx) {
    LONG x = source.x0 + NearestPixel(sx - box.x0, box.x1 - box.x0, source.x1 - source.x0);
    columns.push_back(x >= 0 && x < image.cx ? x : -1);
  }
  display::Framebuffer& screen = SurfaceOf(ps);
  for (const Rect& c : ps.clip.Rects()) {
    Rect r = c.Intersect(inside);
    for (LONG sy = r.y0; sy < r.y1; ++sy) {
      LONG y = source.y0 + NearestPixel(sy - box.y0, box.y1 - box.y0, source.y1 - source.y0);
      if (y < 0 || y >= image.cy) continue;
      // Image rows are stored top first while y counts from the bottom.
      const uint32_t* line = image.pixels + size_t(image.cy - 1 - y) * size_t(image.cx);
      uint32_t* row = screen.Row(screen.Height() - 1 - sy);
      for (LONG sx = r.x0; sx < r.x1; ++sx) {
        LONG x = columns[size_t(sx - inside.x0)];
        if (x < 0) continue;
        // The top byte of an image pixel is its alpha; at 0 the screen pixel is left alone.
        if (unsigned a = line[x] >> 24) row[sx] = Blend(row[sx], line[x] & 0xFFFFFF, a);
      }
    }
  }
}

// Source and target have the same size, so each pixel maps to itself. argb must hold cx × cy
// pixels, top row first.
void DrawImageLocked(const PresentationSpace& ps, LONG x, LONG y, LONG cx, LONG cy, const uint32_t* argb) {
  DrawImageLocked(ps, {cx, cy, argb}, {0, 0, cx, cy}, {x, y, x + cx, y + cy});
}

}  // namespace pm

using namespace pm;

extern "C" {

// The space's own mix is not passed on, so GpiSetMix has no effect here. The right and top edges
// of the rectangle are not filled.
BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = FindSpaceLocked(hps);
  std::optional<ULONG> color = ps ? ColorOf(*ps, lColor) : std::nullopt;
  if (!color || !prcl) return FALSE;
  Rect area = Rect{prcl->xLeft, prcl->yBottom, prcl->xRight, prcl->yTop}.Offset(ps->originX, ps->originY);
  FillLocked(*ps, area, Ink{*color});
  PresentDirectLocked(*ps);
  return TRUE;
}

BOOL GpiSetColor(HPS hps, LONG lColor) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = FindSpaceLocked(hps);
  if (!ps || !ColorOf(*ps, lColor)) return FALSE;
  // The colour is checked now but stored as given; GpiLine resolves it again when it draws.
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
  // Kept in the space's own coordinates; LineLocked adds the origin.
  ps->position = *pptlPoint;
  return TRUE;
}

// Draws from the current position and moves it to the end point, so successive calls make a
// connected line. On failure the position stays where it was.
LONG GpiLine(HPS hps, const POINTL* pptlEndPoint) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = FindSpaceLocked(hps);
  std::optional<ULONG> color = ps ? ColorOf(*ps, ps->color) : std::nullopt;
  if (!color || !pptlEndPoint) return 0;
  LineLocked(*ps, ps->position, *pptlEndPoint, Ink{*color, ps->mix}, LineStyle(ps->lineType));
  ps->position = *pptlEndPoint;
  PresentDirectLocked(*ps);
  return 1;
}

LONG WinDrawText(HPS hps, LONG cchText, PCCH lpchText, const RECTL* prcl, LONG clrFore, LONG clrBack,
                 ULONG flCmd) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = FindSpaceLocked(hps);
  if (!ps || !lpchText || !prcl) return 0;
  // The background counts only when the rectangle is erased.
  std::optional<ULONG> fore = ColorOf(*ps, clrFore);
  // Without DT_ERASERECT the foreground stands in for the background, so a bad clrBack does not
  // make the call fail.
  std::optional<ULONG> back = (flCmd & DT_ERASERECT) ? ColorOf(*ps, clrBack) : fore;
  if (!fore || !back) return 0;
  Rect box = Rect{prcl->xLeft, prcl->yBottom, prcl->xRight, prcl->yTop}.Offset(ps->originX, ps->originY);
  if (flCmd & DT_ERASERECT) FillLocked(*ps, box, Ink{*back});
  Font* font = FindFont(ps->fontName);
  if (!font) return 0;
  size_t length = LengthOf(cchText, lpchText);
  LONG width = font->TextWidth(lpchText, length);
  LONG x = box.x0;
  // Centring wins over right alignment when both flags are set; with neither, the text starts at
  // the left edge.
  if (flCmd & DT_CENTER) x = box.x0 + (box.x1 - box.x0 - width) / 2;
  else if (flCmd & DT_RIGHT) x = box.x1 - width;
  // y is the baseline. In a box from 0 to 40 with ascender 12 and descender 4, top alignment gives
  // 28, DT_BOTTOM 4, and DT_VCENTER 0 + 24 / 2 + 4 = 16.
  LONG y = box.y1 - font->Ascender();
  if (flCmd & DT_BOTTOM) y = box.y0 + font->Descender();
  else if (flCmd & DT_VCENTER) y = box.y0 + (box.y1 - box.y0 - font->Ascender() - font->Descender()) / 2 + font->Descender();
  // The box is also the limit, so text that is too long is cut at its edges. The returned count is
  // the full length even then.
  TextLocked(*ps, *font, x, y, lpchText, length, *fore, box);
  PresentDirectLocked(*ps);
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

// Either pointer may be null when the caller wants just the height, which is 0 when there is no
// space or font.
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
