// DosQueryPathInfo and DosSetPathInfo: file facts and extended attributes.
#include "eas.h"
#include "fileinfo.h"
#include "pathmap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

using namespace dos;

namespace {

// The call writes the whole structure back (its error offset), so a
// smaller buffer is refused, also one of the 32-bit layout's 12 bytes: it
// cannot hold this layer's pointers.
constexpr ULONG kEaop2Size = sizeof(EAOP2);

// The buffer size a level needs (0 for a level the call does not know),
// then the translated path, which must exist.
APIRET Prepare(PCSZ path, void* buf, ULONG cbBuf, ULONG needed, TranslatedPath& target, struct stat& st) {
  if (needed == 0) return ERROR_INVALID_LEVEL;
  if (!path || !buf) return ERROR_INVALID_PARAMETER;
  if (cbBuf < needed) return ERROR_BUFFER_OVERFLOW;
  if (APIRET rc = TranslatePath(path, target)) return rc;
  if (!target.exists) return target.NotFound();
  if (lstat(target.Host().c_str(), &st) != 0) return FromErrno(errno, &target);
  return NO_ERROR;
}

APIRET SetStandard(const std::string& host, const struct stat& st, const FILESTATUS3& status) {
  if (!S_ISLNK(st.st_mode)) {
    mode_t mode = st.st_mode & 07777;
    mode = (status.attrFile & FILE_READONLY) ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    if (mode != (st.st_mode & 07777) && chmod(host.c_str(), mode) != 0) return FromErrno(errno);
  }
  time_t access = HostTime(status.fdateLastAccess, status.ftimeLastAccess);
  time_t write = HostTime(status.fdateLastWrite, status.ftimeLastWrite);
  struct timespec times[2] = {{access, 0}, {write, 0}};
  if (!access) times[0].tv_nsec = UTIME_OMIT;
  if (!write) times[1].tv_nsec = UTIME_OMIT;
  if ((access || write) && utimensat(AT_FDCWD, host.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    return FromErrno(errno);
  return NO_ERROR;
}

}  // namespace

extern "C" {

APIRET DosQueryPathInfo(PCSZ path, ULONG level, void* buf, ULONG cbBuf) {
  ULONG needed = level == FIL_STANDARD           ? sizeof(FILESTATUS3)
                 : level == FIL_QUERYEASIZE      ? sizeof(FILESTATUS4)
                 : level == FIL_QUERYEASFROMLIST ? kEaop2Size
                                                 : 0;
  TranslatedPath target;
  struct stat st;
  if (APIRET rc = Prepare(path, buf, cbBuf, needed, target, st)) return rc;
  if (level == FIL_QUERYEASFROMLIST) return QueryEas(target.Host(), *static_cast<EAOP2*>(buf));
  FILESTATUS4 status{};
  FILESTATUS3 standard = DescribeFile(st);
  std::memcpy(&status, &standard, sizeof standard);  // FILESTATUS4 begins with FILESTATUS3's fields
  if (level == FIL_QUERYEASIZE)
    if (APIRET rc = EaListSize(target.Host(), status.cbList)) return rc;
  std::memcpy(buf, &status, needed);
  return NO_ERROR;
}

APIRET DosSetPathInfo(PCSZ path, ULONG level, void* buf, ULONG cbBuf, ULONG /*options*/) {
  // Every change is written before the call returns, so DSPI_WRTTHRU needs
  // nothing more.
  ULONG needed = level == FIL_STANDARD ? sizeof(FILESTATUS3) : level == FIL_QUERYEASIZE ? kEaop2Size : 0;
  TranslatedPath target;
  struct stat st;
  if (APIRET rc = Prepare(path, buf, cbBuf, needed, target, st)) return rc;
  if (level == FIL_QUERYEASIZE) {
    auto* eaop = static_cast<EAOP2*>(buf);
    if (!eaop->fpFEA2List) return ERROR_INVALID_PARAMETER;
    return SetEas(target.Host(), *eaop->fpFEA2List, eaop->oError);
  }
  FILESTATUS3 status;
  std::memcpy(&status, buf, sizeof status);
  return SetStandard(target.Host(), st, status);
}

}  // extern "C"
