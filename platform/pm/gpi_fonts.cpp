// Logical fonts of a presentation space: made from FATTRS, chosen by local
// identifier, sized by the character box.
#include "gpi_draw.h"

#include <cmath>
#include <cstring>

namespace pm {

namespace {

// Keeps a table of font names per space under local identifiers and switches the space's current
// font between them and its window font. The window font is set aside while a logical font is in
// use, and it supplies whatever a new logical font leaves unspecified. Calls run through
// WithSpace, which holds the mutex.
constexpr LONG kMaxLcid = 254;
constexpr int kMaxPoints = 400;

// The nearest whole point size of so many pixels at 96 dpi.
int PointsOf(double pixels) { return std::clamp(int(std::lround(pixels * 72 / 96)), 1, kMaxPoints); }

// What the space's font is when its charSet is LCID_DEFAULT.
const std::string& WindowFontOf(const PresentationSpace& ps) {
  return ps.charSet == LCID_DEFAULT ? ps.fontName : ps.windowFont;
}

void UseFontLocked(PresentationSpace& ps, LONG lcid) {
  // Saved only when leaving the default, so going from one logical font to another doesn't
  // overwrite it.
  if (lcid != LCID_DEFAULT && ps.charSet == LCID_DEFAULT) ps.windowFont = ps.fontName;
  // Must come before charSet changes, since WindowFontOf reads the old value.
  ps.fontName = lcid == LCID_DEFAULT ? WindowFontOf(ps) : ps.logicalFonts.at(lcid);
  ps.charSet = lcid;
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

LONG GpiCreateLogFont(HPS hps, const STR8*, LONG lLcid, const FATTRS* pfatAttrs) {
  return WithSpace(hps, GPI_ERROR, [&](PresentationSpace& ps) {
    if (!pfatAttrs || lLcid < 1 || lLcid > kMaxLcid || ps.logicalFonts.count(lLcid)) return GPI_ERROR;
    FontRequest request = ParseFontName(WindowFontOf(ps));
    // A face name filling the whole array may have no NUL.
    const size_t length = strnlen(pfatAttrs->szFacename, sizeof pfatAttrs->szFacename);
    const bool named = length > 0;
    if (named) request.face.assign(pfatAttrs->szFacename, length);
    request.bold = (pfatAttrs->fsSelection & FATTR_SEL_BOLD) != 0;
    request.italic = (pfatAttrs->fsSelection & FATTR_SEL_ITALIC) != 0;
    // Zero or less keeps the window font's size.
    if (pfatAttrs->lMaxBaselineExt > 0) request.points = PointsOf(pfatAttrs->lMaxBaselineExt);
    const std::string name = FontName(request);
    if (!FindFont(name)) return GPI_ERROR;
    ps.logicalFonts[lLcid] = name;
    return named ? FONT_MATCH : FONT_DEFAULT;
  });
}

BOOL GpiSetCharSet(HPS hps, LONG llcid) {
  return WithSpace(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
    if (llcid != LCID_DEFAULT && !ps.logicalFonts.count(llcid)) return FALSE;
    UseFontLocked(ps, llcid);
    return TRUE;
  });
}

LONG GpiQueryCharSet(HPS hps) { return WithSpace(hps, GPI_ERROR, [](PresentationSpace& ps) { return ps.charSet; }); }

BOOL GpiDeleteSetId(HPS hps, LONG lLcid) {
  return WithSpace(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
    if (lLcid != LCID_ALL && !ps.logicalFonts.count(lLcid)) return FALSE;
    // Falls back to the window font first, so charSet never names a deleted entry.
    if (lLcid == LCID_ALL || lLcid == ps.charSet) UseFontLocked(ps, LCID_DEFAULT);
    if (lLcid == LCID_ALL) ps.logicalFonts.clear();
    else ps.logicalFonts.erase(lLcid);
    return TRUE;
  });
}

BOOL GpiSetCharBox(HPS hps, const SIZEF* psizfxBox) {
  return WithSpace(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
    if (!psizfxBox || psizfxBox->cy <= 0) return FALSE;
    FontRequest request = ParseFontName(ps.fontName);
    // The height is 16.16 fixed point: 20 << 16 is 20 pixels, or 15 points.
    request.points = PointsOf(psizfxBox->cy / 65536.0);
    ps.fontName = FontName(request);
    // Stored back so the new size survives switching away and returning.
    if (ps.charSet != LCID_DEFAULT) ps.logicalFonts[ps.charSet] = ps.fontName;
    return TRUE;
  });
}

}  // extern "C"
