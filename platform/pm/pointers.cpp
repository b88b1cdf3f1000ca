// Mouse pointers: the system's own and those of the program's resources.
#include "dialogs/resources.h"
#include "windowmanager.h"

#include <cstring>

namespace pm {

namespace {

constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

struct Art {
  LONG id;
  LONG xHotspot, yHotspot;  // from the left, from the bottom
  std::vector<const char*> rows;
};

// 'X' outline, 'o' fill, anything else transparent.
const Art kSystemArt[] = {
    {SPTR_ARROW, 0, 16,
     {"X          ", "XX         ", "XoX        ", "XooX       ", "XoooX      ", "XooooX     ",
      "XoooooX    ", "XooooooX   ", "XoooooooX  ", "XooooooooX ", "XoooooXXXXX", "XooXooX    ",
      "XoX XooX   ", "XX  XooX   ", "X    XooX  ", "     XooX  ", "      XX   "}},
    {SPTR_TEXT, 3, 7,
     {"XXX XXX", "   X   ", "   X   ", "   X   ", "   X   ", "   X   ", "   X   ", "   X   ",
      "   X   ", "   X   ", "   X   ", "   X   ", "   X   ", "   X   ", "XXX XXX"}},
    {SPTR_WAIT, 5, 7,
     {"XXXXXXXXXXX", "XoooooooooX", " XoooooooX ", "  XoooooX  ", "   XoooX   ", "    XoX    ",
      "     X     ", "    XoX    ", "   XoooX   ", "  XoooooX  ", " XoooooooX ", "XoooooooooX",
      "XXXXXXXXXXX"}},
    {SPTR_APPICON, 0, 0,
     {"XXXXXXXXXXXXXXXX", "XXXXXXXXXXXXXXXX", "XXXXXXXXXXXXXXXX", "XooooooooooooooX", "XooooooooooooooX",
      "XooXXXXXXXXXoooX", "XooooooooooooooX", "XooXXXXXXXoooooX", "XooooooooooooooX", "XooXXXXXXXXXXooX",
      "XooooooooooooooX", "XooXXXXXoooooooX", "XooooooooooooooX", "XooooooooooooooX", "XooooooooooooooX",
      "XXXXXXXXXXXXXXXX"}},
};

std::unique_ptr<Pointer> PointerFromArt(const Art& art) {
  auto p = std::make_unique<Pointer>();
  p->cy = static_cast<LONG>(art.rows.size());
  p->cx = static_cast<LONG>(std::strlen(art.rows[0]));
  p->xHotspot = art.xHotspot;
  p->yHotspot = art.yHotspot;
  p->system = true;
  for (const char* row : art.rows)
    for (LONG i = 0; i < p->cx; ++i) p->pixels.push_back(row[i] == 'X' ? kBlack : row[i] == 'o' ? kWhite : 0);
  return p;
}

HPOINTER SystemPointerLocked(LONG id) {
  WindowManager& wm = Wm();
  for (size_t i = 0; i < std::size(kSystemArt); ++i) {
    if (kSystemArt[i].id != id) continue;
    if (!wm.pointers.Find(wm.systemPointers[i])) wm.systemPointers[i] = wm.pointers.Add(PointerFromArt(kSystemArt[i]));
    return wm.systemPointers[i];
  }
  return NULLHANDLE;
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

HPOINTER WinLoadPointer(HWND, HMODULE hmod, ULONG idres) {
  const auto* data = FindResource<POINTERDATA>(hmod, RT_POINTER, idres);
  if (!data) return NULLHANDLE;
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  if (data->cx <= 0 || data->cy <= 0 || !data->pixels) return NULLHANDLE;
  auto p = std::make_unique<Pointer>();
  p->cx = data->cx;
  p->cy = data->cy;
  p->xHotspot = data->xHotspot;
  p->yHotspot = data->yHotspot;
  p->pixels.assign(data->pixels, data->pixels + size_t(data->cx) * data->cy);
  return wm.pointers.Add(std::move(p));
}

HPOINTER WinQuerySysPointer(HWND, LONG iptr, BOOL fCopy) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  HPOINTER system = SystemPointerLocked(iptr);
  if (!system || !fCopy) return system;
  // A copy belongs to the caller, who destroys it.
  auto copy = std::make_unique<Pointer>(*wm.pointers.Find(system));
  copy->system = false;
  return wm.pointers.Add(std::move(copy));
}

BOOL WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = wm.spaces.Find(hps);
  Pointer* p = wm.pointers.Find(hptr);
  if (!ps || !p) return FALSE;
  DrawImageLocked(*ps, x, y, p->cx, p->cy, p->pixels.data());
  return TRUE;
}

BOOL WinSetPointer(HWND, HPOINTER hptrNew) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  if (hptrNew && !wm.pointers.Find(hptrNew)) return FALSE;
  wm.pointer = hptrNew;
  wm.ShowPointerLocked();
  return TRUE;
}

HPOINTER WinQueryPointer(HWND) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  return wm.pointers.Find(wm.pointer) ? wm.pointer : NULLHANDLE;
}

BOOL WinDestroyPointer(HPOINTER hptr) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Pointer* p = wm.pointers.Find(hptr);
  if (!p || p->system) return FALSE;
  if (wm.pointer == hptr) wm.pointer = NULLHANDLE;
  wm.pointers.Remove(hptr);
  wm.ShowPointerLocked();
  return TRUE;
}

}  // extern "C"
