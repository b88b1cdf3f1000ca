#include "resources.h"

#include "windowmanager.h"

#include <cstring>

namespace pm {

const void* FindResourceData(HMODULE hmod, ULONG type, ULONG id) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  auto it = wm.resources.find({hmod, type, id});
  return it == wm.resources.end() ? nullptr : it->second;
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

LONG WinLoadString(HAB, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
  return LoadText(hmod, RT_STRING, id, cchMax, pchBuffer);
}

LONG WinLoadMessage(HAB, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
  return LoadText(hmod, RT_MESSAGE, id, cchMax, pchBuffer);
}

}  // extern "C"
