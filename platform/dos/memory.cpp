// Memory objects on anonymous mappings, known by their base address.
#include <platform/dosmemory.h>

#include <sys/mman.h>

#include <map>
#include <mutex>

namespace {

constexpr ULONG kAccess = PAG_READ | PAG_WRITE | PAG_EXECUTE;
constexpr ULONG kKnown = kAccess | PAG_GUARD | PAG_COMMIT | OBJ_TILE;
constexpr size_t kPage = 4096;

std::mutex objectsLock;
std::map<void*, size_t> objects;  // base address, size

int Protection(ULONG flag) {
  return ((flag & PAG_READ) ? PROT_READ : 0) | ((flag & PAG_WRITE) ? PROT_WRITE : 0) |
         ((flag & PAG_EXECUTE) ? PROT_EXEC : 0);
}

}  // namespace

extern "C" {

APIRET DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag) {
  if (!ppb || cb == 0 || (flag & ~kKnown) || !(flag & kAccess)) return ERROR_INVALID_PARAMETER;
  size_t size = (size_t(cb) + kPage - 1) / kPage * kPage;
  void* base = mmap(nullptr, size, Protection(flag), MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) return ERROR_NOT_ENOUGH_MEMORY;
  std::lock_guard lock(objectsLock);
  objects[base] = size;
  *ppb = base;
  return NO_ERROR;
}

APIRET DosFreeMem(PVOID pb) {
  std::lock_guard lock(objectsLock);
  auto it = objects.find(pb);
  if (it == objects.end()) return ERROR_INVALID_ADDRESS;
  munmap(it->first, it->second);
  objects.erase(it);
  return NO_ERROR;
}

APIRET DosError(ULONG error) {
  return (error & ~ULONG(FERR_ENABLEHARDERR | FERR_DISABLEEXCEPTION)) ? ERROR_INVALID_PARAMETER : NO_ERROR;
}

}  // extern "C"
