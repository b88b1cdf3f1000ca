#pragma once
// The program's registered resources by module, type and id: dialog
// templates, menus, accelerator tables and icons.
#include <platform/pm.h>

namespace pm {

// Null when the module has no resource of that type and id.
const void* FindResourceData(HMODULE hmod, ULONG type, ULONG id);

template <class T>
const T* FindResource(HMODULE hmod, ULONG type, ULONG id) {
  return static_cast<const T*>(FindResourceData(hmod, type, id));
}

}  // namespace pm
