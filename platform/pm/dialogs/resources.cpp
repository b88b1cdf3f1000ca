#include "resources.h"

#include "windowmanager.h"

namespace pm {

const void* FindResourceData(HMODULE hmod, ULONG type, ULONG id) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  auto it = wm.resources.find({hmod, type, id});
  return it == wm.resources.end() ? nullptr : it->second;
}

}  // namespace pm
