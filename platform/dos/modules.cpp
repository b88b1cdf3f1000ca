// Libraries loaded at run time, over dlopen.
#include "handles.h"
#include "textutil.h"

#include <platform/dos.h>

#include <dlfcn.h>

#include <cstring>
#include <string>

using namespace dos;

namespace {

struct Module {
  void* library;
  std::string os2Path;
  ULONG loads = 1;
};

HandleTable<Module> modules;

constexpr size_t kMaxPath = 4096;

// The full OS/2 path of the library a name stands for; false when none.
bool FindLibrary(const std::string& name, std::string& os2Path) {
  std::string found(kMaxPath, '\0');
  auto* buf = reinterpret_cast<PBYTE>(found.data());
  bool bare = name.find_first_of("\\/:") == std::string::npos;
  std::string file = bare && LastOs2Name(name).find('.') == std::string::npos ? name + ".DLL" : name;
  APIRET rc = ERROR_FILE_NOT_FOUND;
  if (bare) {
    rc = DosSearchPath(SEARCH_ENVIRONMENT, "LIBPATH", file.c_str(), buf, ULONG(found.size()));
    if (rc != NO_ERROR) rc = DosSearchPath(SEARCH_PATH, ".", file.c_str(), buf, ULONG(found.size()));
  } else {
    // A path is searched for in its own directory, so that its names are
    // matched as they exist.
    size_t cut = file.find_last_of("\\/:");
    std::string directory = file.substr(0, cut + 1), last = file.substr(cut + 1);
    if (!last.empty()) rc = DosSearchPath(SEARCH_PATH, directory.c_str(), last.c_str(), buf, ULONG(found.size()));
  }
  if (rc != NO_ERROR) return false;
  os2Path = found.c_str();
  return true;
}

void CopyName(PSZ pszName, ULONG cbName, const std::string& name) {
  if (!pszName || cbName == 0) return;
  size_t n = std::min<size_t>(name.size(), cbName - 1);
  std::memcpy(pszName, name.data(), n);
  pszName[n] = '\0';
}

}  // namespace

extern "C" {

APIRET DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, PHMODULE phmod) {
  if (!pszModname || !*pszModname || !phmod) return ERROR_INVALID_PARAMETER;
  std::string os2Path;
  if (!FindLibrary(pszModname, os2Path)) {
    CopyName(pszName, cbName, pszModname);
    return ERROR_MOD_NOT_FOUND;
  }
  char host[kMaxPath];
  void* library = PlatHostPath(os2Path.c_str(), host, sizeof host) == NO_ERROR ? dlopen(host, RTLD_NOW | RTLD_LOCAL)
                                                                                : nullptr;
  if (!library) {
    CopyName(pszName, cbName, pszModname);
    return ERROR_BAD_EXE_FORMAT;
  }
  std::lock_guard lock(modules.lock);
  for (auto& [h, module] : modules.items) {
    if (module->library != library) continue;
    // dlopen counted this load too: DosFreeModule closes it once each.
    ++module->loads;
    *phmod = h;
    return NO_ERROR;
  }
  *phmod = modules.Add(std::make_shared<Module>(Module{library, os2Path}));
  return NO_ERROR;
}

APIRET DosQueryProcAddr(HMODULE hmod, ULONG /*ordinal*/, PCSZ pszName, PFN* ppfn) {
  auto module = modules.Get(hmod);
  if (!module) return ERROR_INVALID_HANDLE;
  if (!ppfn) return ERROR_INVALID_PARAMETER;
  void* symbol = pszName ? dlsym(module->library, pszName) : nullptr;
  if (!symbol) return ERROR_PROC_NOT_FOUND;
  *ppfn = reinterpret_cast<PFN>(symbol);
  return NO_ERROR;
}

APIRET DosFreeModule(HMODULE hmod) {
  std::lock_guard lock(modules.lock);
  auto it = modules.items.find(hmod);
  if (it == modules.items.end()) return ERROR_INVALID_HANDLE;
  dlclose(it->second->library);
  if (--it->second->loads == 0) modules.items.erase(it);
  return NO_ERROR;
}

APIRET DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch) {
  auto module = modules.Get(hmod);
  if (!module) return ERROR_INVALID_HANDLE;
  if (!pch) return ERROR_INVALID_PARAMETER;
  if (module->os2Path.size() + 1 > cbName) return ERROR_BAD_LENGTH;
  std::memcpy(pch, module->os2Path.c_str(), module->os2Path.size() + 1);
  return NO_ERROR;
}

}  // extern "C"
