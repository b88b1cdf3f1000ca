// Bitmaps from the program's resources: loaded, possibly stretched, into a
// copy of their own, and drawn into presentation spaces.
#include "dialogs/resources.h"
#include "gpi_draw.h"

#include <optional>

namespace pm {

namespace {

constexpr LONG kMaxSide = 4096;

bool SaneSize(LONG cx, LONG cy) { return cx >= 1 && cy >= 1 && cx <= kMaxSide && cy <= kMaxSide; }

// Far enough off the screen for any drawing, and near enough that the
// widths and heights between such edges, and the edges with a window's
// origin added, stay within 32 bits.
constexpr int64_t kMaxCoordinate = int64_t{1} << 29;

// A rectangle the caller gave, when its edges are in order and none lies
// absurdly far out.
std::optional<Rect> SaneRect(int64_t xLeft, int64_t yBottom, int64_t xRight, int64_t yTop) {
  for (int64_t v : {xLeft, yBottom, xRight, yTop})
    if (v < -kMaxCoordinate || v > kMaxCoordinate) return std::nullopt;
  if (xRight < xLeft || yTop < yBottom) return std::nullopt;
  return Rect{LONG(xLeft), LONG(yBottom), LONG(xRight), LONG(yTop)};
}

// The pixels of a cx x cy bitmap stretched to width x height, rows counted
// from the bottom as WinDrawBitmap counts them when it stretches.
std::vector<uint32_t> Stretched(const uint32_t* pixels, LONG cx, LONG cy, LONG width, LONG height) {
  std::vector<uint32_t> out;
  out.reserve(size_t(width) * size_t(height));
  for (LONG row = 0; row < height; ++row) {
    LONG y = cy - 1 - NearestPixel(height - 1 - row, height, cy);
    for (LONG x = 0; x < width; ++x) out.push_back(pixels[size_t(y) * size_t(cx) + size_t(NearestPixel(x, width, cx))]);
  }
  return out;
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG id, LONG width, LONG height) {
  const auto* data = FindResource<BITMAPDATA>(hmod, RT_BITMAP, id);
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  if (!data || !wm.spaces.Find(hps) || !SaneSize(data->cx, data->cy) || !data->pixels) return NULLHANDLE;
  if (width == 0 && height == 0) {
    width = data->cx;
    height = data->cy;
  }
  if (!SaneSize(width, height)) return NULLHANDLE;
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->cx = width;
  bitmap->cy = height;
  bitmap->pixels = Stretched(data->pixels, data->cx, data->cy, width, height);
  return wm.bitmaps.Add(std::move(bitmap));
}

BOOL GpiDeleteBitmap(HBITMAP hbm) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  const Bitmap* bitmap = wm.bitmaps.Find(hbm);
  if (!bitmap || bitmap->space) return FALSE;
  wm.bitmaps.Remove(hbm);
  return TRUE;
}

BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL pwrcSrc, PPOINTL pptlDst, LONG, LONG, ULONG fl) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = FindSpaceLocked(hpsDst);
  const Bitmap* bitmap = wm.bitmaps.Find(hbm);
  if (!ps || !bitmap || !pptlDst || (fl & ~ULONG(DBM_STRETCH))) return FALSE;
  const std::optional<Rect> source = pwrcSrc ? SaneRect(pwrcSrc->xLeft, pwrcSrc->yBottom, pwrcSrc->xRight, pwrcSrc->yTop)
                                             : Rect{0, 0, bitmap->cx, bitmap->cy};
  if (!source) return FALSE;
  std::optional<Rect> target;
  if (fl & DBM_STRETCH) {
    const auto* r = reinterpret_cast<const RECTL*>(pptlDst);
    target = SaneRect(r->xLeft, r->yBottom, r->xRight, r->yTop);
  } else {
    const int64_t x = pptlDst->x, y = pptlDst->y;
    target = SaneRect(x, y, x + (int64_t{source->x1} - source->x0), y + (int64_t{source->y1} - source->y0));
  }
  if (!target) return FALSE;
  DrawImageLocked(*ps, {bitmap->cx, bitmap->cy, bitmap->pixels.data()}, *source, *target);
  PresentDirectLocked(*ps);
  return TRUE;
}

BOOL GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER pbmpData) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  const Bitmap* bitmap = wm.bitmaps.Find(hbm);
  if (!bitmap || !pbmpData) return FALSE;
  *pbmpData = {ULONG(sizeof(BITMAPINFOHEADER)), USHORT(bitmap->cx), USHORT(bitmap->cy), 1, 32};
  return TRUE;
}

}  // extern "C"
