// DosQueryFSInfo: the space of the file system that holds a drive's root.
#include "layer.h"

#include <sys/statvfs.h>

#include <cstring>

using namespace dos;

namespace {

constexpr ULONG kSector = 512;

// The allocation in 512-byte sectors, with units large enough for the
// counts to fit in 32 bits.
FSALLOCATE Allocation(const struct statvfs& vfs) {
  unsigned long long sectorsPerUnit = vfs.f_frsize >= kSector ? vfs.f_frsize / kSector : 1;
  unsigned long long units = vfs.f_blocks, avail = vfs.f_bavail;
  while (units > 0xFFFFFFFFull) {
    units /= 2;
    avail /= 2;
    sectorsPerUnit *= 2;
  }
  return {0, ULONG(sectorsPerUnit), ULONG(units), ULONG(avail), USHORT(kSector)};
}

}  // namespace

extern "C" {

APIRET DosQueryFSInfo(ULONG disk, ULONG ulFSInfoLevel, PVOID pBuf, ULONG cbBuf) {
  ULONG needed = ulFSInfoLevel == FSIL_ALLOC ? sizeof(FSALLOCATE) : ulFSInfoLevel == FSIL_VOLSER ? sizeof(FSINFO) : 0;
  if (needed == 0) return ERROR_INVALID_LEVEL;
  if (!pBuf) return ERROR_INVALID_PARAMETER;
  if (cbBuf < needed) return ERROR_BUFFER_OVERFLOW;
  std::string root;
  {
    LayerState& layer = Layer();
    std::lock_guard lock(layer.mutex);
    ULONG drive = disk == 0 ? layer.currentDrive : disk;
    if (drive < 1 || drive > 26 || !layer.drives[drive - 1]) return ERROR_INVALID_DRIVE;
    root = layer.drives[drive - 1]->root;
  }
  struct statvfs vfs;
  if (statvfs(root.c_str(), &vfs) != 0) return ERROR_INVALID_DRIVE;
  if (ulFSInfoLevel == FSIL_ALLOC) {
    FSALLOCATE allocation = Allocation(vfs);
    std::memcpy(pBuf, &allocation, sizeof allocation);
  } else {
    FSINFO info{};
    info.ulVSN = ULONG(vfs.f_fsid);
    std::memcpy(pBuf, &info, sizeof info);
  }
  return NO_ERROR;
}

}  // extern "C"
