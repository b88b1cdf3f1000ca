#include "resources.h"

#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace {

// Apart from the window manager: programs register their resources as they
// load, before WinInitialize, and that must not start the window system
// (open its display) ahead of the program.
struct Registry {
  std::mutex lock;
  std::map<std::tuple<HMODULE, ULONG, ULONG>, const void*> data;  // by module, type, id
};

Registry& Resources() {
  // Never destroyed: other modules' destructors may still look up resources.
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

namespace pm {

const void* FindResourceData(HMODULE hmod, ULONG type, ULONG id) {
  Registry& r = Resources();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.data.find({hmod, type, id});
  return it == r.data.end() ? nullptr : it->second;
}

}  // namespace pm

namespace {

LONG LoadText(HMODULE hmod, ULONG type, ULONG id, LONG cchMax, PSZ pchBuffer) {
  if (!pchBuffer || cchMax <= 0) return 0;
  PCSZ text = pm::FindResource<char>(hmod, type, id);
  size_t n = text ? std::min<size_t>(std::strlen(text), size_t(cchMax - 1)) : 0;
  if (n) std::memcpy(pchBuffer, text, n);
  pchBuffer[n] = '\0';
  return static_cast<LONG>(n);
}

}  // namespace

extern "C" {

BOOL WinRegisterResources(HMODULE hmod, const RESOURCE* aResources, ULONG cResources) {
  if (!aResources && cResources) return FALSE;
  for (ULONG i = 0; i < cResources; ++i)
    if (!aResources[i].data) return FALSE;
  Registry& r = Resources();
  std::lock_guard<std::mutex> guard(r.lock);
  for (ULONG i = 0; i < cResources; ++i) r.data[{hmod, aResources[i].type, aResources[i].id}] = aResources[i].data;
  return TRUE;
}

LONG WinLoadString(HAB, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
  return LoadText(hmod, RT_STRING, id, cchMax, pchBuffer);
}

LONG WinLoadMessage(HAB, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
  return LoadText(hmod, RT_MESSAGE, id, cchMax, pchBuffer);
}

HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
  const auto* menu = pm::FindResource<MENUDATA>(hmod, RT_MENU, idMenu);
  if (!menu) return NULLHANDLE;
  // The menu window copies the items; the resource stays as it is.
  return WinCreateMenu(hwndFrame, const_cast<MENUDATA*>(menu));
}

}  // extern "C"
