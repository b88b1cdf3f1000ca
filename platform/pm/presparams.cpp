// Presentation parameters: colours and fonts a window holds or inherits.
#include "windowmanager.h"

#include <cstring>

namespace pm {

namespace {

// The window and those of its descendants that inherit the parameter: each
// is told that its value changed.
void CollectAffectedLocked(Window* w, ULONG id, std::vector<HWND>& out) {
  out.push_back(w->handle);
  for (Window* c : w->children)
    if (!c->presParams.count(id)) CollectAffectedLocked(c, id, out);
}

bool ChangePresParam(HWND hwnd, ULONG id, const BYTE* value, ULONG cb, bool remove) {
  WindowManager& wm = Wm();
  std::vector<HWND> affected;
  {
    std::lock_guard<std::mutex> guard(wm.lock);
    Window* w = wm.windows.Find(hwnd);
    if (!w) return false;
    if (remove) {
      if (!w->presParams.erase(id)) return false;
    } else {
      w->presParams[id].assign(value, value + cb);
    }
    for (Window* c : w->children)
      if (!c->presParams.count(id)) CollectAffectedLocked(c, id, affected);
    affected.insert(affected.begin(), hwnd);
  }
  for (HWND h : affected) WinSendMsg(h, WM_PRESPARAMCHANGED, MPFROMLONG(id), nullptr);
  return true;
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
  if (!pbParam && cbParam) return FALSE;
  return ChangePresParam(hwnd, id, static_cast<const BYTE*>(pbParam), cbParam, false);
}

BOOL WinRemovePresParam(HWND hwnd, ULONG id) { return ChangePresParam(hwnd, id, nullptr, 0, true); }

ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf, ULONG fs) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.FindLocked(hwnd);
  if (!w || !pbBuf) return 0;
  bool inherit = !(fs & QPF_NOINHERIT);
  // The nearest window holding either parameter answers; at one window the
  // first id wins.
  for (; w && w != &wm.desktop; w = inherit ? w->parent : nullptr) {
    for (ULONG id : {id1, id2}) {
      if (!id) continue;
      auto it = w->presParams.find(id);
      if (it == w->presParams.end()) continue;
      ULONG n = ULONG(std::min<size_t>(cbBuf, it->second.size()));
      std::memcpy(pbBuf, it->second.data(), n);
      if (pulId) *pulId = id;
      return n;
    }
  }
  return 0;
}

}  // extern "C"

