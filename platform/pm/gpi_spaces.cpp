// Device contexts and the presentation spaces programs make on them: a
// window's, which draws on the window, and memory ones, which draw into the
// bitmap set in them.
#include "gpi_draw.h"

#include <map>

namespace pm {

namespace {

// The space handle may outlast its space. It is looked up before it counts, so destroying the
// space frees the context without touching it here.
struct DeviceContext {
  HWND hwnd = NULLHANDLE;  // none for a memory context
  HPS space = NULLHANDLE;
};

// Both under the window manager's mutex.
HandleTable<DeviceContext>& Contexts() {
  static HandleTable<DeviceContext> contexts;
  return contexts;
}
std::map<HWND, HDC>& WindowContexts() {
  static std::map<HWND, HDC> contexts;
  return contexts;
}

HDC WindowContextLocked(HWND hwnd, bool open) {
  WindowManager& wm = Wm();
  // Checked before the map, so that a window that is gone gets no context even if its entry is
  // still there.
  if (!wm.windows.Find(hwnd)) return NULLHANDLE;
  auto it = WindowContexts().find(hwnd);
  // A window has one context, which opening it again and querying it both return.
  if (it != WindowContexts().end() && Contexts().Find(it->second)) return it->second;
  if (!open) return NULLHANDLE;
  auto dc = std::make_unique<DeviceContext>();
  dc->hwnd = hwnd;
  HDC hdc = Contexts().Add(std::move(dc));
  if (hdc) WindowContexts()[hwnd] = hdc;
  return hdc;
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

HDC DevOpenDC(HAB, LONG lType, PCSZ, LONG, PDEVOPENDATA, HDC) {
  if (lType != OD_MEMORY) return NULLHANDLE;
  std::lock_guard<std::mutex> guard(Wm().lock);
  return Contexts().Add(std::make_unique<DeviceContext>());
}

HMF DevCloseDC(HDC hdc) {
  std::lock_guard<std::mutex> guard(Wm().lock);
  DeviceContext* dc = Contexts().Find(hdc);
  // A window's context cannot be closed here, and a memory one only after the space on it has been
  // destroyed.
  if (!dc || dc->hwnd || Wm().spaces.Find(dc->space)) return DEV_ERROR;
  Contexts().Remove(hdc);
  return DEV_OK;
}

HDC WinOpenWindowDC(HWND hwnd) {
  std::lock_guard<std::mutex> guard(Wm().lock);
  return WindowContextLocked(hwnd, true);
}

HDC WinQueryWindowDC(HWND hwnd) {
  std::lock_guard<std::mutex> guard(Wm().lock);
  return WindowContextLocked(hwnd, false);
}

HPS GpiCreatePS(HAB, HDC hdc, PSIZEL, ULONG flOptions) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  DeviceContext* dc = Contexts().Find(hdc);
  const ULONG units = flOptions & 0x00FF;
  // A context carries one living space at a time, and option bits outside the listed ones are
  // refused instead of ignored.
  if (!dc || wm.spaces.Find(dc->space) || (units != PU_PELS && units != PU_ARBITRARY) ||
      (flOptions & ~ULONG(0x00FF | GPIT_MICRO | GPIA_ASSOC)))
    return NULLHANDLE;
  Window* w = dc->hwnd ? wm.windows.Find(dc->hwnd) : nullptr;
  // The window may have been destroyed since its context was opened.
  if (dc->hwnd && !w) return NULLHANDLE;
  auto ps = std::make_unique<PresentationSpace>();
  // GpiDestroyPS takes only spaces with this mark.
  ps->created = true;
  if (w) {
    ps->hwnd = w->handle;
    ps->followsWindow = true;
    ps->foreground = wm.PresColorLocked(w, PP_FOREGROUNDCOLOR, SystemColor(SYSCLR_WINDOWTEXT).value_or(0));
    ps->fontName = wm.PresFontLocked(w);
    // Comes after hwnd and followsWindow are set, as it is given nothing but the space to work
    // from.
    FollowWindowLocked(*ps);
  } else {
    // The surface has no pixels at first. There is no window to take a font from either, so the
    // desktop's is used.
    ps->surface = std::make_unique<display::Framebuffer>(0, 0);
    ps->foreground = 0;
    ps->fontName = wm.PresFontLocked(&wm.desktop);
  }
  dc->space = wm.spaces.Add(std::move(ps));
  return dc->space;
}

BOOL GpiConvert(HPS hps, LONG lSrc, LONG lTarg, LONG lCount, PPOINTL aptlPoints) {
  // Only the arguments are checked, and the points keep their values. A count of zero needs no
  // array.
  return WithSpace(hps, BOOL(FALSE), [&](PresentationSpace&) {
    auto known = [](LONG space) { return space >= CVTC_WORLD && space <= CVTC_DEVICE; };
    return known(lSrc) && known(lTarg) && lCount >= 0 && (lCount == 0 || aptlPoints);
  });
}

BOOL GpiDestroyPS(HPS hps) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  PresentationSpace* ps = wm.spaces.Find(hps);
  if (!ps || !ps->created) return FALSE;
  // Has to happen while ps still points to a living space, so before the removal.
  SetSurfaceBitmapLocked(*ps, nullptr);
  wm.spaces.Remove(hps);
  return TRUE;
}

}  // extern "C"
