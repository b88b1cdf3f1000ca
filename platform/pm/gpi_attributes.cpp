// What a presentation space draws with beside its colour: the mix, the back
// colour and mix, the area pattern, the line type and width, the arc
// parameters.
#include "gpi_draw.h"

namespace pm {

namespace {

// Rows from the bottom, bit x % 8 of a row for column x.
struct PatternRows {
  // The symbol is the search key; entries are found by it and not by their position in the table.
  LONG symbol;
  uint8_t rows[8];
};

// Each pattern is a tile of 8 by 8 pixels that repeats in both directions. PATSYM_DEFAULT has no
// entry: GpiSetPattern replaces it before searching. A new symbol needs just a row here to be
// accepted and drawn.
constexpr PatternRows kPatterns[] = {
    {PATSYM_DENSE1, {0xFE, 0xFF, 0xEF, 0xFF, 0xFE, 0xFF, 0xEF, 0xFF}},
    {PATSYM_DENSE2, {0xEE, 0xFF, 0xBB, 0xFF, 0xEE, 0xFF, 0xBB, 0xFF}},
    {PATSYM_DENSE3, {0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB}},
    {PATSYM_DENSE4, {0xAA, 0x77, 0xAA, 0xDD, 0xAA, 0x77, 0xAA, 0xDD}},
    {PATSYM_DENSE5, {0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11}},
    {PATSYM_DENSE6, {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}},
    {PATSYM_DENSE7, {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}},
    {PATSYM_DENSE8, {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}},
    {PATSYM_VERT, {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}},
    {PATSYM_HORIZ, {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}},
    {PATSYM_DIAG1, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
    {PATSYM_DIAG2, {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}},
    {PATSYM_DIAG3, {0x01, 0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02}},
    {PATSYM_DIAG4, {0x11, 0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22}},
    {PATSYM_NOSHADE, {0, 0, 0, 0, 0, 0, 0, 0}},
    {PATSYM_SOLID, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {PATSYM_HALFTONE, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
    {PATSYM_HATCH, {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}},
    {PATSYM_DIAGHATCH, {0x01, 0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82}},
    {PATSYM_BLANK, {0, 0, 0, 0, 0, 0, 0, 0}},
};

// Null means the symbol is unknown, which GpiSetPattern uses to refuse it.
const PatternRows* FindPattern(LONG symbol) {
  for (const PatternRows& p : kPatterns)
    if (p.symbol == symbol) return &p;
  return nullptr;
}

// Pixel k of a line is bit k of its mask.
constexpr uint16_t kLineStyles[] = {
    0xFFFF,  // LINETYPE_DEFAULT
    0x3333,  // LINETYPE_DOT: two on, two off
    0x0F0F,  // LINETYPE_SHORTDASH
    0x18FF,  // LINETYPE_DASHDOT: eight on, three off, two on, three off
    0x0033,  // LINETYPE_DOUBLEDOT
    0x0FFF,  // LINETYPE_LONGDASH
    0x333F,  // LINETYPE_DASHDOUBLEDOT
    0xFFFF,  // LINETYPE_SOLID
    0x0000,  // LINETYPE_INVISIBLE
    0x5555,  // LINETYPE_ALTERNATE
};

// The accepted mixes run from FM_DEFAULT to FM_ONE, except 3, which lies in that range but is
// refused.
bool ValidMix(LONG mix) { return mix >= FM_DEFAULT && mix <= FM_ONE && mix != 3; }
// Fewer mixes are accepted for the background than for the foreground, so they are listed one by
// one.
bool ValidBackMix(LONG mix) { return mix == BM_DEFAULT || mix == BM_OR || mix == BM_OVERPAINT || mix == BM_XOR || mix == BM_LEAVEALONE; }

// Sets the attribute to what the check makes of the value; FALSE, changing
// nothing, when it refuses it.
template <class Check>
BOOL SetAttribute(HPS hps, LONG PresentationSpace::*attribute, Check check) {
  // The setters below share this path. The check gets the space itself, because whether a colour
  // is valid depends on the space's colours. An empty result leaves the attribute as it was, and
  // an unknown space gives FALSE.
  return WithSpace(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
    std::optional<LONG> value = check(ps);
    if (value) ps.*attribute = *value;
    return value.has_value();
  });
}

}  // namespace

// The line type is used directly as an index into the table, without a check. GpiSetLineType keeps
// the attribute within it, so its limits and the table's length must change together.
uint16_t LineStyle(LONG lineType) { return kLineStyles[lineType]; }

// The pattern must be one the table holds, as the result of the search is used unchecked. Masking
// with 7 repeats the tile for negative coordinates too: y = -1 uses row 7, and x = 10 uses bit 2.
bool PatternSet(LONG pattern, LONG x, LONG y) { return (FindPattern(pattern)->rows[y & 7] >> (x & 7)) & 1; }

// Fills runs of pixels given in the space's coordinates: fore where the pattern has a bit set,
// back where it has none. The caller holds the lock and presents the result.
void FillSpansLocked(const PresentationSpace& ps, const std::vector<Span>& spans, const Ink& fore, const Ink& back) {
  display::Framebuffer& screen = SurfaceOf(ps);
  const Rect inside = ps.clip.Bounds().Intersect(SurfaceBoundsLocked(ps));
  const bool solid = ps.pattern == PATSYM_SOLID;
  for (const Span& span : spans) {
    const LONG y = span.y + ps.originY;
    // Besides saving work, this keeps the row taken below within the surface.
    if (y < inside.y0 || y >= inside.y1) continue;
    // A span includes both its ends, a rectangle leaves out its right edge: a span from 3 to 5
    // becomes 3 to 6 and covers three pixels.
    const Rect row{span.x0 + ps.originX, y, span.x1 + ps.originX + 1, y + 1};
    // With a solid pattern no background shows, and with overpaint the old pixels don't matter, so
    // a plain fill does the job. A solid pattern with another mix takes the loop below.
    if (solid && fore.mix == FM_OVERPAINT) {
      FillLocked(ps, row, fore);
      continue;
    }
    uint32_t* pixels = screen.Row(screen.Height() - 1 - y);
    for (const Rect& c : ps.clip.Rects()) {
      const Rect r = c.Intersect(row).Intersect(inside);
      // The pattern is looked up by surface coordinates and not by the shape's own, so areas
      // filled side by side join without a seam. Both inks go through Mixed, so a background with
      // BM_LEAVEALONE keeps the old pixel.
      for (LONG x = r.x0; x < r.x1; ++x) pixels[x] = Mixed(pixels[x], PatternSet(ps.pattern, x, y) ? fore : back);
    }
  }
}

}  // namespace pm

using namespace pm;

extern "C" {

BOOL GpiSetMix(HPS hps, LONG lMixMode) {
  return SetAttribute(hps, &PresentationSpace::mix, [&](const PresentationSpace&) -> std::optional<LONG> {
    if (!ValidMix(lMixMode)) return std::nullopt;
    // The default is replaced by what it stands for, so GpiQueryMix answers FM_OVERPAINT after
    // FM_DEFAULT was set. The back mix, pattern, line type and line width are treated the same
    // way.
    return lMixMode == FM_DEFAULT ? FM_OVERPAINT : lMixMode;
  });
}

// FM_ERROR is the answer when there is no such space; the other queries of single attributes use
// their own error values likewise.
LONG GpiQueryMix(HPS hps) { return WithSpace(hps, FM_ERROR, [](PresentationSpace& ps) { return ps.mix; }); }

// The colour has to resolve in this space but is stored unresolved, so GpiQueryBackColor returns
// the value that was set.
BOOL GpiSetBackColor(HPS hps, LONG lColor) {
  return SetAttribute(hps, &PresentationSpace::backColor, [&](const PresentationSpace& ps) -> std::optional<LONG> {
    if (!ColorOf(ps, lColor)) return std::nullopt;
    return lColor;
  });
}

LONG GpiQueryBackColor(HPS hps) { return WithSpace(hps, LONG(CLR_ERROR), [](PresentationSpace& ps) { return ps.backColor; }); }

BOOL GpiSetBackMix(HPS hps, LONG lMixMode) {
  return SetAttribute(hps, &PresentationSpace::backMix, [&](const PresentationSpace&) -> std::optional<LONG> {
    if (!ValidBackMix(lMixMode)) return std::nullopt;
    // The default background mix leaves the pixels between the pattern's set bits untouched,
    // unlike the foreground's default, which overpaints.
    return lMixMode == BM_DEFAULT ? BM_LEAVEALONE : lMixMode;
  });
}

LONG GpiQueryBackMix(HPS hps) { return WithSpace(hps, BM_ERROR, [](PresentationSpace& ps) { return ps.backMix; }); }

BOOL GpiSetPattern(HPS hps, LONG lPatternSymbol) {
  return SetAttribute(hps, &PresentationSpace::pattern, [&](const PresentationSpace&) -> std::optional<LONG> {
    // Replaced before the search, as the table has no default entry. What gets stored is therefore
    // a symbol that PatternSet can find.
    LONG symbol = lPatternSymbol == PATSYM_DEFAULT ? PATSYM_SOLID : lPatternSymbol;
    if (!FindPattern(symbol)) return std::nullopt;
    return symbol;
  });
}

LONG GpiQueryPattern(HPS hps) { return WithSpace(hps, PATSYM_ERROR, [](PresentationSpace& ps) { return ps.pattern; }); }

BOOL GpiSetLineType(HPS hps, LONG lLineType) {
  return SetAttribute(hps, &PresentationSpace::lineType, [&](const PresentationSpace&) -> std::optional<LONG> {
    // These limits also protect the table lookup in LineStyle: a value beyond LINETYPE_ALTERNATE
    // would read past its end.
    if (lLineType < LINETYPE_DEFAULT || lLineType > LINETYPE_ALTERNATE) return std::nullopt;
    return lLineType == LINETYPE_DEFAULT ? LINETYPE_SOLID : lLineType;
  });
}

LONG GpiQueryLineType(HPS hps) { return WithSpace(hps, LINETYPE_ERROR, [](PresentationSpace& ps) { return ps.lineType; }); }

BOOL GpiSetLineWidth(HPS hps, FIXED fxLineWidth) {
  return SetAttribute(hps, &PresentationSpace::lineWidth, [&](const PresentationSpace&) -> std::optional<LONG> {
    // The width is a fixed-point number with 16 fraction bits, so 65536 means 1.0. Negative widths
    // are refused.
    if (fxLineWidth < 0) return std::nullopt;
    return fxLineWidth == LINEWIDTH_DEFAULT ? LINEWIDTH_NORMAL : fxLineWidth;
  });
}

FIXED GpiQueryLineWidth(HPS hps) { return WithSpace(hps, FIXED(LINEWIDTH_ERROR), [](PresentationSpace& ps) { return ps.lineWidth; }); }

BOOL GpiSetArcParams(HPS hps, const ARCPARAMS* parcpArcParams) {
  return WithSpace(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
    // A null pointer fails and keeps the old parameters. The values themselves are stored as they
    // come, without a check.
    if (!parcpArcParams) return FALSE;
    ps.arcParams = *parcpArcParams;
    return TRUE;
  });
}

BOOL GpiQueryArcParams(HPS hps, PARCPARAMS parcpArcParams) {
  return WithSpace(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
    // On failure the caller's structure is not written to.
    if (!parcpArcParams) return FALSE;
    *parcpArcParams = ps.arcParams;
    return TRUE;
  });
}

}  // extern "C"
