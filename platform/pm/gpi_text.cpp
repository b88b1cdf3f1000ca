// Text in a presentation space: strings at the current position or a point,
// character by character, opaque or clipped to a rectangle; the box a text
// takes and the metrics of the font.
#include "gpi_draw.h"

#include <cstdint>
#include <cstring>

namespace pm {

namespace {

// DrawTextLocked refuses a call with any bit outside this set.
constexpr ULONG kTextOptions = CHS_OPAQUE | CHS_VECTOR | CHS_LEAVEPOS | CHS_CLIP | CHS_UNDERSCORE | CHS_STRIKEOUT;
constexpr LONG kDpi = 96;

// How far the small x rises above the baseline.
LONG XHeight(Font& font) { return font.GlyphFor('x').top; }

// The text from start with the CHS_ options; GPI_ERROR for a mistake.
LONG DrawTextLocked(PresentationSpace& ps, POINTL start, const RECTL* rect, ULONG options, LONG count,
                    const char* text, const LONG* advances) {
  std::optional<ULONG> color = ColorOf(ps, ps.color);
  // The rectangle is required only for opaque or clipped text, and the advances only for
  // CHS_VECTOR. Advances passed without that option are ignored further down.
  if (!color || !text || (options & ~kTextOptions) || ((options & (CHS_OPAQUE | CHS_CLIP)) && !rect) ||
      ((options & CHS_VECTOR) && !advances))
    return GPI_ERROR;
  Font* font = FindFont(ps.fontName);
  if (!font) return GPI_ERROR;
  const Rect box = rect ? Rect{rect->xLeft, rect->yBottom, rect->xRight, rect->yTop}.Offset(ps.originX, ps.originY)
                        : Rect{};
  // The background goes down before the characters, or it would cover them. It fills the whole
  // rectangle, however short the text is.
  if (options & CHS_OPAQUE) {
    std::optional<ULONG> back = ColorOf(ps, ps.backColor);
    if (!back) return GPI_ERROR;
    FillLocked(ps, box, Ink{*back});
  }
  const Rect limit = (options & CHS_CLIP) ? box : Wm().desktop.Bounds();
  const LONG x = start.x + ps.originX, y = start.y + ps.originY;
  // The result is the x at which the text ended. It sets the length of the rules below and the new
  // current position.
  const LONG end = TextLocked(ps, *font, x, y, text, LengthOf(count, text), *color, limit,
                              (options & CHS_VECTOR) ? advances : nullptr);
  // Rules one pixel high across the text, under the baseline and through
  // the middle of the small letters.
  auto rule = [&](LONG at) { FillLocked(ps, Rect{x, at, end, at + 1}.Intersect(limit), Ink{*color}); };
  // With a descender of 5 the rule lies 2 pixels below the baseline. The minimum of 1 keeps it off
  // the baseline when the descender is small.
  if (options & CHS_UNDERSCORE) rule(y - std::max(1, font->Descender() / 2));
  if (options & CHS_STRIKEOUT) rule(y + XHeight(*font) / 2);
  // The end goes back from window to space coordinates: with the origin at 100, text from 10 that
  // is 50 wide ends at 160, and the position becomes 60. A call that fails leaves the position
  // alone.
  if (!(options & CHS_LEAVEPOS)) ps.position = {end - ps.originX, start.y};
  return GPI_OK;
}

// Taking the array by reference makes sizeof give its full size. One byte is held back, so a name
// that is too long is cut and still ends in a zero.
void CopyName(CHAR (&to)[FACESIZE], const std::string& name) {
  std::memset(to, 0, sizeof to);
  std::memcpy(to, name.data(), std::min(name.size(), sizeof to - 1));
}

FONTMETRICS MetricsOf(Font& font, const FontRequest& request) {
  FONTMETRICS m{};
  CopyName(m.szFamilyname, request.face);
  std::string face = request.face + (request.bold ? " Bold" : "") + (request.italic ? " Italic" : "");
  CopyName(m.szFacename, face);
  m.usCodePage = 850;
  // Points to pixels at 72 points an inch, with 36 added to round to the nearest: 10 points give
  // 996 / 72, so 13.
  m.lEmHeight = (request.points * kDpi + 36) / 72;
  m.lXHeight = XHeight(font);
  m.lMaxAscender = font.Ascender();
  m.lMaxDescender = font.Descender();
  m.lLowerCaseAscent = font.GlyphFor('d').top;
  const Glyph& p = font.GlyphFor('p');
  // The rows of the glyph that lie below the baseline: 10 rows with a top of 7 leave 3.
  m.lLowerCaseDescent = std::max(0, p.rows - p.top);
  m.lMaxBaselineExt = font.Ascender() + font.Descender();
  m.lInternalLeading = std::max<LONG>(0, m.lMaxBaselineExt - m.lEmHeight);
  LONG lowerCase = 0, widest = 0, narrowest = INT32_MAX;
  for (char c = 'a'; c <= 'z'; ++c) lowerCase += font.GlyphFor(uint32_t(c)).advance;
  // These are code page characters, so each goes through CodepointOf. The letters a to z above
  // need no such step, as their codes are the same in both.
  for (int c = 32; c < 256; ++c) {
    LONG advance = font.GlyphFor(CodepointOf(static_cast<unsigned char>(c))).advance;
    widest = std::max(widest, advance);
    // Characters without an advance are left out, or one of them would make a fixed font look
    // proportional in fsType.
    if (advance > 0) narrowest = std::min(narrowest, advance);
  }
  // The mean of the 26 small letters, with 13 added to round: a sum of 200 gives 213 / 26, so 8.
  m.lAveCharWidth = (lowerCase + 13) / 26;
  m.lMaxCharInc = widest;
  m.lEmInc = font.GlyphFor('M').advance;
  m.usWeightClass = request.bold ? 7 : 5;
  m.usWidthClass = 5;
  m.sXDeviceRes = m.sYDeviceRes = kDpi;
  // The characters are counted from the first.
  m.sFirstChar = 32;
  // Offsets from character 32, so the last one, 255, is 223, the question mark is 31 and the blank
  // is 0.
  m.sLastChar = 255 - 32;
  m.sDefaultChar = '?' - 32;
  m.sBreakChar = 0;
  // In tenths of a point, so 12 points are 120. The three sizes are equal because the metrics
  // describe the font at one size.
  m.sNominalPointSize = m.sMinimumPointSize = m.sMaximumPointSize = SHORT(request.points * 10);
  m.fsType = widest == narrowest ? FM_TYPE_FIXED : 0;
  m.fsDefn = FM_DEFN_OUTLINE;
  m.fsSelection = (request.bold ? FM_SEL_BOLD : 0) | (request.italic ? FM_SEL_ITALIC : 0);
  m.lSubscriptXSize = m.lSuperscriptXSize = m.lEmInc * 2 / 3;
  m.lSubscriptYSize = m.lSuperscriptYSize = m.lEmHeight * 2 / 3;
  m.lSubscriptYOffset = m.lMaxDescender;
  m.lSuperscriptYOffset = m.lXHeight;
  m.lUnderscoreSize = m.lStrikeoutSize = 1;
  // The underscore and strikeout values repeat what DrawTextLocked draws, so a change to the rules
  // there has to be made here too.
  m.lUnderscorePosition = std::max<LONG>(1, m.lMaxDescender / 2);
  m.lStrikeoutPosition = m.lXHeight / 2;
  return m;
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

LONG GpiCharString(HPS hps, LONG lCount, PCCH pchString) {
  // The start is passed by value, so the position can be moved on while drawing, and the next
  // string goes on where this one ended.
  return WithSpace(hps, GPI_ERROR,
                   [&](PresentationSpace& ps) { return DrawTextLocked(ps, ps.position, nullptr, 0, lCount, pchString, nullptr); });
}

LONG GpiCharStringAt(HPS hps, const POINTL* pptlPoint, LONG lCount, PCCH pchString) {
  return WithSpace(hps, GPI_ERROR, [&](PresentationSpace& ps) {
    return pptlPoint ? DrawTextLocked(ps, *pptlPoint, nullptr, 0, lCount, pchString, nullptr) : GPI_ERROR;
  });
}

LONG GpiCharStringPosAt(HPS hps, const POINTL* pptlStart, const RECTL* prclRect, ULONG flOptions, LONG lCount,
                        PCCH pchString, const LONG* alAdx) {
  return WithSpace(hps, GPI_ERROR, [&](PresentationSpace& ps) {
    return pptlStart ? DrawTextLocked(ps, *pptlStart, prclRect, flOptions, lCount, pchString, alAdx) : GPI_ERROR;
  });
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2, PPOINTL aptlPoints) {
  return WithSpace(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
    // The caller may ask for fewer points than TXTBOX_COUNT and gets that many from the front of
    // the list.
    if (!pchString || lCount2 < 0 || lCount2 > TXTBOX_COUNT || (lCount2 > 0 && !aptlPoints)) return FALSE;
    Font* font = FindFont(ps.fontName);
    if (!font) return FALSE;
    const LONG width = font->TextWidth(pchString, LengthOf(lCount1, pchString));
    const LONG top = font->Ascender(), bottom = -font->Descender();
    // Relative to the start of the text on its baseline. For a width of 50, an ascender of 12 and
    // a descender of 4 the corners are 0,12 and 0,-4 and 50,12 and 50,-4. The last point, 50,0, is
    // where following text would begin.
    const POINTL box[TXTBOX_COUNT] = {{0, top}, {0, bottom}, {width, top}, {width, bottom}, {width, 0}};
    std::copy(box, box + lCount2, aptlPoints);
    return TRUE;
  });
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics) {
  return WithSpace(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
    if (lMetricsLength < 0 || (lMetricsLength > 0 && !pfmMetrics)) return FALSE;
    Font* font = FindFont(ps.fontName);
    if (!font) return FALSE;
    const FONTMETRICS metrics = MetricsOf(*font, ParseFontName(ps.fontName));
    // A caller with a shorter structure gets its leading part. One that passes a greater length
    // gets the full structure, and the bytes beyond it are not written.
    std::memcpy(pfmMetrics, &metrics, std::min(size_t(lMetricsLength), sizeof metrics));
    return TRUE;
  });
}

}  // extern "C"
