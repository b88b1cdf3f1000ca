// Bitmaps made by the program, set in memory spaces to draw into, and copies
// between spaces with raster operations.
#include "gpi_draw.h"

#include <cstring>

namespace pm {

namespace {

// Creates bitmaps from caller data, attaches them to memory spaces and combines pixels between
// spaces. A bitmap stores its rows top first, while API coordinates and initial data count from
// the bottom, so rows are flipped on the way. Attaching copies the pixels into the space's
// surface, and detaching copies them back. A blit validates its points, reads the source into a
// block, then writes the target through its clip. The three entry points take the window manager's
// mutex themselves; the Locked helpers expect it held.
constexpr ULONG kMaxSide = 4096;

// Bit (p << 2 | s << 1 | d) of the operation, for each bit of the pixels.
uint32_t RasterOperation(LONG rop, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t result = 0;
  for (int term = 0; term < 8; ++term) {
    if (!((rop >> term) & 1)) continue;
    // Each set bit adds the pixels whose three inputs match its index. For 0x66, terms 1, 2, 5 and
    // 6 remain, which is s XOR d whatever p is.
    result |= ((term & 4) ? p : ~p) & ((term & 2) ? s : ~s) & ((term & 1) ? d : ~d);
  }
  // The inverted inputs set the top byte, which a stored pixel must not carry.
  return result & 0xFFFFFF;
}

// Marks a pixel of a block that lies outside its surface; the others are
// 0x00RRGGBB.
constexpr uint32_t kOutside = 0xFF000000;

// The pixels of a space's surface in a rectangle of its coordinates, top row
// first.
struct Block {
  LONG cx = 0, cy = 0;
  std::vector<uint32_t> pixels;
};

Block ReadLocked(const PresentationSpace& ps, int64_t x0, int64_t y0, LONG cx, LONG cy) {
  const display::Framebuffer& surface = SurfaceOf(ps);
  Block block{cx, cy, std::vector<uint32_t>(size_t(cx) * size_t(cy), kOutside)};
  const int64_t left = x0 + ps.originX, bottom = y0 + ps.originY;
  // Clamping both ends keeps the copy within the surface. With left at -5, from is 0 and the row's
  // first five pixels stay kOutside. A rectangle wholly to one side gives from equal to to, and
  // the loop is skipped.
  const int64_t from = std::clamp<int64_t>(left, 0, surface.Width()), to = std::clamp<int64_t>(left + cx, 0, surface.Width());
  for (LONG row = 0; row < cy && from < to; ++row) {
    const int64_t y = bottom + cy - 1 - row;
    if (y < 0 || y >= surface.Height()) continue;
    const uint32_t* line = surface.Row(surface.Height() - 1 - int(y));
    std::copy(line + from, line + to, block.pixels.begin() + ptrdiff_t(size_t(row) * size_t(cx) + size_t(from - left)));
  }
  return block;
}

// A rectangle given by its corners, when they are in order and near enough
// for its sides to fit in 32 bits.
std::optional<Rect> SaneCorners(const POINTL& from, const POINTL& to) {
  constexpr int64_t kMax = int64_t{1} << 29;
  for (LONG v : {from.x, from.y, to.x, to.y})
    if (v < -kMax || v > kMax) return std::nullopt;
  if (to.x < from.x || to.y < from.y) return std::nullopt;
  return Rect{from.x, from.y, to.x, to.y};
}

// Compares the result bits for s = 1 with those for s = 0 at equal p and d. For 0xF0 both sides
// are 0x30, so the source doesn't matter.
bool UsesSource(LONG rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }
// The same test between the halves for p = 1 and p = 0: 0xCC has 0xC in both, so it needs no
// pattern.
bool UsesPattern(LONG rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }

}  // namespace

void SetSurfaceBitmapLocked(PresentationSpace& ps, Bitmap* bitmap) {
  WindowManager& wm = Wm();
  // The old pixels must be saved before Resize changes the surface. This also lets the same bitmap
  // be set again, since it is saved here and loaded back below.
  if (Bitmap* old = wm.bitmaps.Find(ps.bitmap)) {
    const display::Framebuffer& surface = *ps.surface;
    for (LONG row = 0; row < old->cy; ++row)
      for (LONG x = 0; x < old->cx; ++x) old->pixels[size_t(row) * size_t(old->cx) + size_t(x)] = 0xFF000000 | surface.At(x, row);
    old->space = NULLHANDLE;
  }
  ps.bitmap = NULLHANDLE;
  if (!ps.surface) return;
  ps.surface->Resize(bitmap ? bitmap->cx : 0, bitmap ? bitmap->cy : 0);
  // The clip starts as the whole new surface, because the former one was worked out for another
  // size.
  ps.clip = Region(Rect{0, 0, ps.surface->Width(), ps.surface->Height()});
  ApplyClipRegionLocked(ps);
  if (!bitmap) return;
  for (LONG row = 0; row < bitmap->cy; ++row)
    for (LONG x = 0; x < bitmap->cx; ++x) ps.surface->Row(row)[x] = bitmap->pixels[size_t(row) * size_t(bitmap->cx) + size_t(x)] & 0xFFFFFF;
}

void BlitLocked(const PresentationSpace& target, const PresentationSpace* source, const Rect& to, const Rect& from, LONG rop,
                ULONG fore, ULONG back) {
  // Read first: source and target may be the same pixels.
  const bool usesSource = UsesSource(rop);
  // The source is dereferenced only when the operation uses it, so callers may pass null
  // otherwise.
  const Block block = usesSource ? ReadLocked(*source, from.x0, from.y0, from.x1 - from.x0, from.y1 - from.y0) : Block{};
  display::Framebuffer& surface = SurfaceOf(target);
  const Rect box = to.Offset(target.originX, target.originY);
  const Rect inside = box.Intersect(SurfaceBoundsLocked(target));
  if (inside.Empty()) return;
  // The block's column under each column of the target.
  std::vector<LONG> columns;
  // Scaling is measured from the whole box, not its visible part, so clipping doesn't shift the
  // image. The table itself starts at inside.x0.
  for (LONG x = inside.x0; x < inside.x1 && usesSource; ++x) columns.push_back(NearestPixel(x - box.x0, box.x1 - box.x0, block.cx));
  const bool usesPattern = UsesPattern(rop);
  for (const Rect& c : target.clip.Rects()) {
    const Rect r = c.Intersect(inside);
    for (LONG y = r.y0; y < r.y1; ++y) {
      uint32_t* row = surface.Row(surface.Height() - 1 - y);
      // y counts up from the bottom and the block's rows run down from the top, hence the flip.
      const uint32_t* line =
          usesSource ? block.pixels.data() + size_t(block.cy - 1 - NearestPixel(y - box.y0, box.y1 - box.y0, block.cy)) * size_t(block.cx)
                     : nullptr;
      for (LONG x = r.x0; x < r.x1; ++x) {
        const uint32_t s = line ? line[columns[size_t(x - inside.x0)]] : 0;
        // Target pixels whose source lies off its surface keep their value.
        if (s == kOutside) continue;
        if (rop == ROP_SRCCOPY) {
          row[x] = s;
          continue;
        }
        // When the operation ignores the pattern, fore is passed merely as a filler.
        const uint32_t p = usesPattern && !PatternSet(target.pattern, x, y) ? back : fore;
        row[x] = RasterOperation(rop, p, s, row[x]);
      }
    }
  }
}

}  // namespace pm

using namespace pm;

extern "C" {

HBITMAP GpiCreateBitmap(HPS hps, const BITMAPINFOHEADER2* pbmpNew, ULONG flOptions, const BYTE* pbInitData,
                        const BITMAPINFO2*) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  // cbFix must reach as far as ulCompression, so that the size, plane and bit count fields read
  // below are present.
  if (!FindSpaceLocked(hps) || !pbmpNew || pbmpNew->cbFix < offsetof(BITMAPINFOHEADER2, ulCompression) ||
      (flOptions & ~ULONG(CBM_INIT)))
    return NULLHANDLE;
  const ULONG cx = pbmpNew->cx, cy = pbmpNew->cy, bits = pbmpNew->cBitCount;
  if (cx < 1 || cy < 1 || cx > kMaxSide || cy > kMaxSide || pbmpNew->cPlanes != 1 || (bits != 24 && bits != 32) ||
      ((flOptions & CBM_INIT) && !pbInitData))
    return NULLHANDLE;
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->cx = LONG(cx);
  bitmap->cy = LONG(cy);
  bitmap->pixels.assign(size_t(cx) * cy, 0xFF000000);
  if (flOptions & CBM_INIT) {
    // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes, so the stride is 16.
    const size_t bytes = bits / 8, stride = (cx * bytes + 3) / 4 * 4;
    for (ULONG row = 0; row < cy; ++row) {
      const BYTE* line = pbInitData + size_t(row) * stride;  // from the bottom
      uint32_t* out = bitmap->pixels.data() + size_t(cy - 1 - row) * cx;
      for (ULONG x = 0; x < cx; ++x) {
        const BYTE* p = line + x * bytes;
        // Bytes come as blue, green, red; a fourth one in 32-bit data is ignored.
        out[x] = 0xFF000000 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      }
    }
  }
  return wm.bitmaps.Add(std::move(bitmap));
}

HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = FindSpaceLocked(hps);
  Bitmap* bitmap = wm.bitmaps.Find(hbm);
  // A bitmap can be in one space at a time, though setting it again in its own space is allowed. A
  // null handle just detaches the current one.
  if (!ps || !ps->surface || (hbm && !bitmap) || (bitmap && bitmap->space && bitmap->space != hps)) return HBM_ERROR;
  // Read before the call, which clears ps->bitmap.
  const HBITMAP previous = ps->bitmap;
  SetSurfaceBitmapLocked(*ps, bitmap);
  if (bitmap) {
    // Claimed after the call, which would otherwise clear the owner when the same bitmap is set
    // again.
    bitmap->space = hps;
    ps->bitmap = hbm;
  }
  return previous;
}

LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, const POINTL* aptlPoints, LONG lRop, ULONG flOptions) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* target = FindSpaceLocked(hpsTarget);
  if (!target || !aptlPoints || lCount < 2 || lCount > 4 || lRop < 0 || lRop > 0xFF || flOptions > BBO_IGNORE)
    return GPI_ERROR;
  const bool usesSource = UsesSource(lRop);
  PresentationSpace* source = usesSource ? FindSpaceLocked(hpsSource) : nullptr;
  if (usesSource && (!source || lCount < 3)) return GPI_ERROR;
  const std::optional<Rect> to = SaneCorners(aptlPoints[0], aptlPoints[1]);
  if (!to) return GPI_ERROR;
  std::optional<Rect> from = Rect{};
  if (usesSource) {
    const POINTL& bottomLeft = aptlPoints[2];
    // With three points the source takes the target's size, so nothing is stretched: a target from
    // (10, 10) to (50, 30) and a source at (0, 0) give (40, 20).
    const POINTL topRight = lCount == 4 ? aptlPoints[3]
                                        : POINTL{LONG(bottomLeft.x + (to->x1 - to->x0)), LONG(bottomLeft.y + (to->y1 - to->y0))};
    from = SaneCorners(bottomLeft, topRight);
    if (!from) return GPI_ERROR;
  }
  std::optional<ULONG> fore = ColorOf(*target, target->color), back = ColorOf(*target, target->backColor);
  if (!fore || !back) return GPI_ERROR;
  BlitLocked(*target, source, *to, *from, lRop, *fore, *back);
  PresentDirectLocked(*target);
  return GPI_OK;
}

}  // extern "C"
