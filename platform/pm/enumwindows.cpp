// Window enumeration: a list of a parent's children taken when it begins,
// so that windows made or moved meanwhile do not upset it.
#include "handletable.h"

#include <platform/pm.h>

#include <vector>

namespace pm {

namespace {

struct Enumeration {
  std::vector<HWND> windows;
  size_t next = 0;
};

SharedHandleTable<Enumeration>& Open() {
  static auto* open = new SharedHandleTable<Enumeration>;
  return *open;
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

HWND WinQueryDesktopWindow(HAB, HDC) { return HWND_DESKTOP; }

HENUM WinBeginEnumWindows(HWND hwndParent) {
  if (!WinIsWindow(NULLHANDLE, hwndParent)) return NULLHANDLE;
  auto e = std::make_unique<Enumeration>();
  for (HWND h = WinQueryWindow(hwndParent, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) e->windows.push_back(h);
  return Open().Add(std::move(e));
}

HWND WinGetNextWindow(HENUM henum) {
  return Open().With(henum, [](Enumeration* e) {
    while (e && e->next < e->windows.size()) {
      HWND h = e->windows[e->next++];
      if (WinIsWindow(NULLHANDLE, h)) return h;
    }
    return HWND(NULLHANDLE);
  });
}

BOOL WinEndEnumWindows(HENUM henum) { return Open().Remove(henum) ? TRUE : FALSE; }

}  // extern "C"
