// Borders and inverted rectangles, drawn in a presentation space as the
// controls and programs frame and highlight their parts.
#include "gpi_draw.h"

namespace pm {

namespace {

constexpr ULONG kBorderOptions = DB_ROP | DB_INTERIOR | DB_AREAATTRS | DB_STANDARD;

Rect FromRectl(const PresentationSpace& ps, const RECTL& r) {
  return Rect{r.xLeft, r.yBottom, r.xRight, r.yTop}.Offset(ps.originX, ps.originY);
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

BOOL WinInvertRect(HPS hps, const RECTL* prcl) {
  return WithSpace(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
    if (!prcl) return FALSE;
    FillLocked(ps, FromRectl(ps, *prcl), Ink{0, FM_INVERT});
    return TRUE;
  });
}

BOOL WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack, ULONG flCmd) {
  return WithSpace(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
    const ULONG rop = flCmd & DB_ROP;
    if (!prcl || cx < 0 || cy < 0 || (flCmd & ~kBorderOptions) || rop > DB_AREAMIXMODE) return FALSE;
    // The system's border is one pixel wide and high: DB_STANDARD changes
    // nothing here.
    std::optional<ULONG> fore = ColorOf(ps, (flCmd & DB_AREAATTRS) ? ps.color : clrFore);
    std::optional<ULONG> back = ColorOf(ps, (flCmd & DB_AREAATTRS) ? ps.backColor : clrBack);
    if (!fore || ((flCmd & DB_INTERIOR) && !back)) return FALSE;
    const Rect all = FromRectl(ps, *prcl);
    if (all.Empty()) return TRUE;
    const LONG across = std::min<LONG>(cx, (all.x1 - all.x0 + 1) / 2), high = std::min<LONG>(cy, (all.y1 - all.y0 + 1) / 2);
    const Rect inside{all.x0 + across, all.y0 + high, all.x1 - across, all.y1 - high};
    if (flCmd & DB_INTERIOR) FillLocked(ps, inside, Ink{*back});
    const LONG mixes[] = {FM_OVERPAINT, FM_XOR, FM_INVERT, ps.mix};
    const Ink side{*fore, mixes[rop]};
    // Each pixel once, so that the inverting ways leave no corner twice inverted.
    FillLocked(ps, {all.x0, all.y0, all.x1, inside.y0}, side);
    FillLocked(ps, {all.x0, inside.y1, all.x1, all.y1}, side);
    FillLocked(ps, {all.x0, inside.y0, inside.x0, inside.y1}, side);
    FillLocked(ps, {inside.x1, inside.y0, all.x1, inside.y1}, side);
    return TRUE;
  });
}

}  // extern "C"
