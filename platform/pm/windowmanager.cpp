#include "windowmanager.h"

#include "codepage.h"

#include <errno.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pm {

namespace {

constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;

// OS2_SCREEN=WxH; anything else leaves the default size.
std::pair<int, int> ScreenSize() {
  const char* value = std::getenv("OS2_SCREEN");
  if (!value || !*value) return {kDefaultWidth, kDefaultHeight};
  int width = 0, height = 0;
  char rest = 0;
  if (std::sscanf(value, "%dx%d%c", &width, &height, &rest) == 2 && width >= 64 && height >= 64 &&
      width <= 8192 && height <= 8192)
    return {width, height};
  std::fprintf(stderr, "OS2_SCREEN=%s: expected WIDTHxHEIGHT (64 to 8192), using %dx%d\n", value,
               kDefaultWidth, kDefaultHeight);
  return {kDefaultWidth, kDefaultHeight};
}

}  // namespace

WindowManager::WindowManager() : WindowManager(ScreenSize()) {}

WindowManager::WindowManager(std::pair<int, int> size)
    : screen(size.first, size.second),
      backend(display::CreateDisplay(std::getenv("OS2_DISPLAY"))),
      programName(dos::SystemCodePage().FromHost(program_invocation_short_name)) {
  desktop.handle = HWND_DESKTOP;
  desktop.className = "#desktop";
  desktop.style = WS_VISIBLE;
  desktop.cx = screen.Width();
  desktop.cy = screen.Height();
  objectRoot.handle = HWND_OBJECT;
  objectRoot.className = "#object";
  pointerPosition = {desktop.cx / 2, desktop.cy / 2};
  backend->SetInputSink([](const display::InputEvent& event) { DeliverInput(event); });
  AddSystemClasses(classes);
  InvalidateLocked(&desktop, desktop.Bounds(), true);
  RefreshTitleLocked();
}

WindowManager& Wm() {
  // Never destroyed: threads may still be ending while the process exits.
  static WindowManager* wm = new WindowManager;
  return *wm;
}

Window* WindowManager::FindLocked(HWND hwnd) {
  if (hwnd == HWND_DESKTOP) return &desktop;
  if (hwnd == HWND_OBJECT) return &objectRoot;
  return windows.Find(hwnd);
}

POINTL WindowManager::ScreenOriginLocked(const Window* w) const {
  POINTL origin{0, 0};
  for (; w; w = w->parent) {
    origin.x += w->x;
    origin.y += w->y;
  }
  return origin;
}

bool WindowManager::ShowingLocked(const Window* w) const {
  for (; w; w = w->parent)
    if (!w->Visible()) return false;
  return true;
}

bool WindowManager::OnDesktopLocked(const Window* w) const {
  while (w && w->parent) w = w->parent;
  return w == &desktop;
}

Region WindowManager::VisibleRegionLocked(const Window* w) const {
  if (!ShowingLocked(w)) return {};
  POINTL origin = ScreenOriginLocked(w);
  Region visible(Rect{origin.x, origin.y, origin.x + w->cx, origin.y + w->cy}.Intersect(desktop.Bounds()));
  for (const Window* c = w; c->parent && !visible.Empty(); c = c->parent) {
    const Window* p = c->parent;
    POINTL parentOrigin{origin.x - c->x, origin.y - c->y};
    visible.Intersect(p->Bounds().Offset(parentOrigin.x, parentOrigin.y));
    for (const Window* sibling : p->children) {
      if (sibling == c) break;
      if (sibling->Visible() && !sibling->seeThrough)
        visible.Subtract(Rect{sibling->x, sibling->y, sibling->x + sibling->cx, sibling->y + sibling->cy}.Offset(
            parentOrigin.x, parentOrigin.y));
    }
    origin = parentOrigin;
  }
  return visible;
}

Window* WindowManager::WindowFromScreenPointLocked(Window* under, POINTL point, const std::vector<HWND>& skip) {
  POINTL origin = ScreenOriginLocked(under);
  for (;;) {
    Window* hit = nullptr;
    for (Window* c : under->children) {
      if (c->Visible() && Rect{c->x, c->y, c->x + c->cx, c->y + c->cy}.Contains(point.x - origin.x, point.y - origin.y) &&
          std::find(skip.begin(), skip.end(), c->handle) == skip.end()) {
        hit = c;
        break;
      }
    }
    if (!hit) return under;
    origin.x += hit->x;
    origin.y += hit->y;
    under = hit;
  }
}

void WindowManager::InvalidateLocked(Window* w, const Rect& area, bool includeChildren) {
  Rect a = area.Intersect(w->Bounds());
  if (a.Empty() || !ShowingLocked(w)) return;
  if (w == &desktop) {
    // Nobody paints the desktop: its background goes on the screen at once
    // and the windows over it repaint themselves.
    ULONG color = SystemColor(SYSCLR_BACKGROUND).value_or(0);
    for (LONG row = screen.Height() - a.y1; row < screen.Height() - a.y0; ++row) {
      uint32_t* p = screen.Row(row);
      std::fill(p + a.x0, p + a.x1, color);
    }
    PresentLocked(Region(a));
    includeChildren = true;
  } else {
    bool wasValid = w->invalid.Empty();
    w->invalid.Add(a);
    if (wasValid && w->queue) {
      ++w->queue->invalidWindows;
      w->queue->wake.notify_all();
    }
  }
  if (!includeChildren) return;
  for (Window* c : w->children)
    if (c->Visible()) InvalidateLocked(c, a.Offset(-c->x, -c->y), true);
}

void WindowManager::ValidateLocked(Window* w, const Rect& area) {
  if (w->invalid.Empty()) return;
  w->invalid.Subtract(area);
  if (w->invalid.Empty() && w->queue) --w->queue->invalidWindows;
}

void WindowManager::ResizeLocked(Window* w, LONG cx, LONG cy) {
  w->cx = std::max<LONG>(cx, 0);
  w->cy = std::max<LONG>(cy, 0);
  if (w->invalid.Empty()) return;
  w->invalid.Intersect(w->Bounds());
  if (w->invalid.Empty() && w->queue) --w->queue->invalidWindows;
}

void ClearInvalidLocked(Window* w) {
  Wm().ValidateLocked(w, w->Bounds());
  w->invalid.Clear();
  for (Window* c : w->children) ClearInvalidLocked(c);
}

void WindowManager::PresentLocked(const Region& screenArea) {
  if (screenArea.Empty()) return;
  Rect b = screenArea.Bounds().Intersect(desktop.Bounds());
  if (b.Empty()) return;
  int height = screen.Height();
  backend->Present(screen, {int(b.x0), height - int(b.y1), int(b.x1), height - int(b.y0)});
}

void WindowManager::ResizeScreenLocked(int width, int height) {
  if (width < 1 || height < 1 || (width == desktop.cx && height == desktop.cy)) return;
  screen.Resize(width, height);
  desktop.cx = width;
  desktop.cy = height;
  pointerPosition.x = std::clamp<LONG>(pointerPosition.x, 0, width - 1);
  pointerPosition.y = std::clamp<LONG>(pointerPosition.y, 0, height - 1);
  InvalidateLocked(&desktop, desktop.Bounds(), true);
}

void WindowManager::SetActiveLocked(HWND hwnd) {
  active = hwnd;
  RefreshTitleLocked();
}

void WindowManager::RefreshTitleLocked() {
  const Window* w = windows.Find(active);
  const std::string& title = w && !w->text.empty() ? w->text : programName;
  if (title == shownTitle) return;
  shownTitle = title;
  backend->ShowTitle(shownTitle);
}

void WindowManager::ShowPointerLocked() {
  const Pointer* p = pointers.Find(pointer);
  HPOINTER shown = p ? pointer : NULLHANDLE;
  if (shown == shownPointer) return;
  shownPointer = shown;
  // Pointers keep their hot spot from the bottom, backends from the top.
  if (p) backend->SetPointerShape(p->cx, p->cy, p->xHotspot, p->cy - 1 - p->yHotspot, p->pixels.data());
  else backend->SetPointerShape(0, 0, 0, 0, nullptr);
}

const std::vector<BYTE>* WindowManager::FindPresParamLocked(const Window* w, ULONG id, bool inherit) const {
  for (; w && w != &desktop; w = inherit ? w->parent : nullptr) {
    auto it = w->presParams.find(id);
    if (it != w->presParams.end()) return &it->second;
  }
  return nullptr;
}

ULONG WindowManager::PresColorLocked(const Window* w, ULONG id, ULONG fallback) const {
  const std::vector<BYTE>* value = FindPresParamLocked(w, id, true);
  if (!value || value->size() < 4) return fallback;
  // The value is stored as the little-endian word 0x00RRGGBB.
  return (*value)[0] | ((*value)[1] << 8) | ((*value)[2] << 16);
}

std::string WindowManager::PresFontLocked(const Window* w) const {
  const std::vector<BYTE>* value = FindPresParamLocked(w, PP_FONTNAMESIZE, true);
  if (!value || value->empty()) return "10.Helv";
  const char* text = reinterpret_cast<const char*>(value->data());
  return std::string(text, strnlen(text, value->size()));
}

void SetSeeThrough(HWND hwnd, bool seeThrough) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  if (Window* w = wm.windows.Find(hwnd)) w->seeThrough = seeThrough;
}

}  // namespace pm
