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

// Callers written for the 32-bit layout pass the size of its EAOP2 (two
// pointers and a ULONG of four bytes each).
constexpr ULONG kEaop2Size32 = 12;

APIRET Existing(PCSZ path, HostPath& target, struct stat& st) {
  if (!path) return ERROR_INVALID_PARAMETER;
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
  if (!buf) return ERROR_INVALID_PARAMETER;
  HostPath target;
  struct stat st;
  switch (level) {
    case FIL_STANDARD: {
      if (cbBuf < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
      if (APIRET rc = Existing(path, target, st)) return rc;
      FILESTATUS3 status = DescribeFile(st);
      std::memcpy(buf, &status, sizeof status);
      return NO_ERROR;
    }
    case FIL_QUERYEASIZE: {
      if (cbBuf < sizeof(FILESTATUS4)) return ERROR_BUFFER_OVERFLOW;
      if (APIRET rc = Existing(path, target, st)) return rc;
      FILESTATUS3 status = DescribeFile(st);
      uint32_t cbList = 4;
      if (APIRET rc = EaListSize(target.Host(), cbList)) return rc;
      std::memcpy(buf, &status, sizeof status);
      std::memcpy(static_cast<char*>(buf) + offsetof(FILESTATUS4, cbList), &cbList, 4);
      return NO_ERROR;
    }
    case FIL_QUERYEASFROMLIST: {
      if (cbBuf < kEaop2Size32) return ERROR_BUFFER_OVERFLOW;
      if (APIRET rc = Existing(path, target, st)) return rc;
      return QueryEas(target.Host(), *static_cast<EAOP2*>(buf));
    }
    default:
      return ERROR_INVALID_LEVEL;
  }
}

APIRET DosSetPathInfo(PCSZ path, ULONG level, void* buf, ULONG cbBuf, ULONG /*options*/) {
  // Every change is written before the call returns, so DSPI_WRTTHRU needs
  // nothing more.
  if (!buf) return ERROR_INVALID_PARAMETER;
  HostPath target;
  struct stat st;
  switch (level) {
    case FIL_STANDARD: {
      if (cbBuf < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
      if (APIRET rc = Existing(path, target, st)) return rc;
      FILESTATUS3 status;
      std::memcpy(&status, buf, sizeof status);
      return SetStandard(target.Host(), st, status);
    }
    case FIL_QUERYEASIZE: {
      if (cbBuf < kEaop2Size32) return ERROR_BUFFER_OVERFLOW;
      auto* eaop = static_cast<EAOP2*>(buf);
      if (!eaop->fpFEA2List) return ERROR_INVALID_PARAMETER;
      if (APIRET rc = Existing(path, target, st)) return rc;
      return SetEas(target.Host(), *eaop->fpFEA2List, eaop->oError);
    }
    default:
      return ERROR_INVALID_LEVEL;
  }
}

}  // extern "C"
