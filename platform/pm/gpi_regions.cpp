// Regions programs make, combine, paint and clip their drawing to.
#include "gpi_draw.h"

namespace pm {

namespace {

// The space field is only a hint. FreeRegionLocked believes it only when that space still lives
// and names this region in its own clipRegion, so nothing has to clear it when a space goes away
// or takes another region.
struct ClipRegion {
  Region area;      // window coordinates
  HPS space = NULLHANDLE;  // the space it is the clip region of
};

// Under the window manager's mutex.
HandleTable<ClipRegion>& Regions() {
  static HandleTable<ClipRegion> regions;
  return regions;
}

// A region that no living space holds as its clip region.
ClipRegion* FreeRegionLocked(HRGN hrgn) {
  ClipRegion* region = Regions().Find(hrgn);
  if (!region) return nullptr;
  // The link is out of date when the space is gone or now clips to another region. Only a space
  // that still names this handle keeps the region from being changed.
  if (region->space && Wm().spaces.Find(region->space)) {
    const PresentationSpace* holder = Wm().spaces.Find(region->space);
    if (holder->clipRegion == hrgn) return nullptr;
  }
  region->space = NULLHANDLE;
  return region;
}

}  // namespace

LONG RegionComplexity(const Region& region) {
  if (region.Empty()) return RGN_NULL;
  // The pieces are disjoint: they make a rectangle when they fill their bounds.
  int64_t area = 0;
  // The product is taken in 64 bits, as the area of a large region need not fit in 32. Two 10 by
  // 10 pieces side by side fill 200 of their 20 by 10 bounds, a rectangle. With a gap of 5 between
  // them they fill 200 of 250, which is complex.
  for (const Rect& r : region.Rects()) area += int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
  const Rect b = region.Bounds();
  return area == int64_t(b.x1 - b.x0) * (b.y1 - b.y0) ? RGN_RECT : RGN_COMPLEX;
}


bool SetRegionAreaLocked(HRGN hrgn, const Region& area) {
  // False for an unknown handle and for a region in use as a clip region, whose area then stays as
  // it was.
  ClipRegion* region = FreeRegionLocked(hrgn);
  if (region) region->area = area;
  return region != nullptr;
}

void ApplyClipRegionLocked(PresentationSpace& ps) {
  // The clip must not be narrowed yet when this runs: a second call without restoring ps.clip
  // first would save the narrowed clip as the full one.
  ps.unclipped = ps.clip;
  if (!ps.clipRegion) return;
  // The shift by the origin is made on a copy, so clipArea can be applied again after the origin
  // changes.
  Region area = ps.clipArea;
  area.Offset(ps.originX, ps.originY);
  ps.clip.Intersect(area);
}

}  // namespace pm

using namespace pm;

extern "C" {

HRGN GpiCreateRegion(HPS hps, LONG lCount, const RECTL* arclRectangles) {
  return WithSpace(hps, HRGN(NULLHANDLE), [&](PresentationSpace&) -> HRGN {
    if (lCount < 0 || (lCount > 0 && !arclRectangles)) return NULLHANDLE;
    auto region = std::make_unique<ClipRegion>();
    for (LONG i = 0; i < lCount; ++i) {
      const RECTL& r = arclRectangles[i];
      // A rectangle with swapped edges fails the whole call. The region is not in the table yet,
      // so it simply goes away with its pointer.
      if (r.xRight < r.xLeft || r.yTop < r.yBottom) return NULLHANDLE;
      region->area.Add({r.xLeft, r.yBottom, r.xRight, r.yTop});
    }
    return Regions().Add(std::move(region));
  });
}

LONG GpiCombineRegion(HPS hps, HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, LONG lMode) {
  return WithSpace(hps, RGN_ERROR, [&](PresentationSpace&) {
    // The destination must not be in use as a clip region, but the sources may be, since they are
    // only read.
    ClipRegion* dest = FreeRegionLocked(hrgnDest);
    const ClipRegion* first = Regions().Find(hrgnSrc1);
    const ClipRegion* second = lMode == CRGN_COPY ? first : Regions().Find(hrgnSrc2);
    if (!dest || !first || !second) return RGN_ERROR;
    // Working on a copy lets the destination be one of the sources, and leaves its area alone when
    // the mode is unknown.
    Region result = first->area;
    switch (lMode) {
      case CRGN_COPY: break;
      case CRGN_OR:
        for (const Rect& r : second->area.Rects()) result.Add(r);
        break;
      case CRGN_AND: result.Intersect(second->area); break;
      case CRGN_DIFF: result.Subtract(second->area); break;
      case CRGN_XOR: {
        // The union less the common part: 0 to 10 with 5 to 15 gives 0 to 15, less 5 to 10, which
        // leaves 0 to 5 and 10 to 15.
        Region both = first->area;
        both.Intersect(second->area);
        for (const Rect& r : second->area.Rects()) result.Add(r);
        result.Subtract(both);
        break;
      }
      default: return RGN_ERROR;
    }
    dest->area = std::move(result);
    return RegionComplexity(dest->area);
  });
}

LONG GpiSetClipRegion(HPS hps, HRGN hrgn, PHRGN phrgnOld) {
  return WithSpace(hps, RGN_ERROR, [&](PresentationSpace& ps) {
    ClipRegion* region = hrgn ? FreeRegionLocked(hrgn) : nullptr;
    // FreeRegionLocked also refuses the region this space holds already. Choosing it again is
    // allowed: clipArea still matches it, since a held region cannot be changed.
    if (hrgn && !region && !(ps.clipRegion == hrgn)) return RGN_ERROR;
    if (phrgnOld) *phrgnOld = ps.clipRegion;
    // Takes the old region's effect away first, or the new one would be cut down to what both have
    // in common.
    if (ps.clipRegion) ps.clip = ps.unclipped;
    if (region) {
      region->space = hps;
      ps.clipArea = region->area;
    }
    ps.clipRegion = hrgn;
    ApplyClipRegionLocked(ps);
    return RegionComplexity(ps.clip);
  });
}

BOOL GpiDestroyRegion(HPS hps, HRGN hrgn) {
  return WithSpace(hps, BOOL(FALSE), [&](PresentationSpace&) {
    if (!FreeRegionLocked(hrgn)) return FALSE;
    Regions().Remove(hrgn);
    return TRUE;
  });
}

LONG GpiPaintRegion(HPS hps, HRGN hrgn) {
  return WithSpace(hps, GPI_ERROR, [&](PresentationSpace& ps) {
    const ClipRegion* region = Regions().Find(hrgn);
    std::optional<ULONG> color = ColorOf(ps, ps.color), back = ColorOf(ps, ps.backColor);
    if (!region || !color || !back) return GPI_ERROR;
    std::vector<Span> spans;
    // One span for each pixel row. The right and top edges lie outside the rectangle, so 2,3 to
    // 5,5 gives rows 3 and 4, each from x 2 to 4.
    for (const Rect& r : region->area.Rects())
      for (LONG y = r.y0; y < r.y1; ++y) spans.push_back({y, r.x0, r.x1 - 1});
    FillSpansLocked(ps, spans, Ink{*color, ps.mix}, Ink{*back, ps.backMix});
    return GPI_OK;
  });
}

}  // extern "C"
