// DosQueryPathInfo and DosSetPathInfo, and their forms for open files
// (DosQueryFileInfo, DosSetFileInfo): file facts and extended attributes.
#include "eas.h"
#include "fileinfo.h"
#include "pathmap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

using namespace dos;

namespace {

// The call writes the whole structure back (its error offset), so a
// smaller buffer is refused, also one of the 32-bit layout's 12 bytes: it
// cannot hold this layer's pointers.
constexpr ULONG kEaop2Size = sizeof(EAOP2);

ULONG QuerySize(ULONG level) {
  return level == FIL_STANDARD           ? sizeof(FILESTATUS3)
         : level == FIL_QUERYEASIZE      ? sizeof(FILESTATUS4)
         : level == FIL_QUERYEASFROMLIST ? kEaop2Size
                                         : 0;
}

ULONG SetSize(ULONG level) {
  return level == FIL_STANDARD ? sizeof(FILESTATUS3) : level == FIL_QUERYEASIZE ? kEaop2Size : 0;
}

// The buffer size a level needs (0 for a level the call does not know).
APIRET CheckBuffer(const void* buf, ULONG cbBuf, ULONG needed) {
  if (needed == 0) return ERROR_INVALID_LEVEL;
  if (!buf) return ERROR_INVALID_PARAMETER;
  return cbBuf < needed ? ERROR_BUFFER_OVERFLOW : NO_ERROR;
}

// The checked buffer, then the translated path, which must exist.
APIRET Prepare(PCSZ path, void* buf, ULONG cbBuf, ULONG needed, TranslatedPath& target, struct stat& st) {
  if (needed == 0) return ERROR_INVALID_LEVEL;
  if (!path) return ERROR_INVALID_PARAMETER;
  if (APIRET rc = CheckBuffer(buf, cbBuf, needed)) return rc;
  if (APIRET rc = TranslatePath(path, target)) return rc;
  if (!target.exists) return target.NotFound();
  if (lstat(target.Host().c_str(), &st) != 0) return FromErrno(errno, &target);
  return NO_ERROR;
}

APIRET QueryInfo(const std::string& host, const struct stat& st, ULONG level, void* buf) {
  if (level == FIL_QUERYEASFROMLIST) return QueryEas(host, *static_cast<EAOP2*>(buf));
  FILESTATUS4 status{};
  FILESTATUS3 standard = DescribeFile(st);
  std::memcpy(&status, &standard, sizeof standard);  // FILESTATUS4 begins with FILESTATUS3's fields
  if (level == FIL_QUERYEASIZE)
    if (APIRET rc = EaListSize(host, status.cbList)) return rc;
  std::memcpy(buf, &status, QuerySize(level));
  return NO_ERROR;
}

APIRET SetInfo(const std::string& host, const struct stat& st, ULONG level, void* buf, int linkFlags) {
  if (level == FIL_QUERYEASIZE) {
    auto* eaop = static_cast<EAOP2*>(buf);
    if (!eaop->fpFEA2List) return ERROR_INVALID_PARAMETER;
    return SetEas(host, *eaop->fpFEA2List, eaop->oError);
  }
  FILESTATUS3 status;
  std::memcpy(&status, buf, sizeof status);
  return SetStandard(host, st, status, linkFlags);
}

// An open file's host name, through which its attributes and times are
// reached, and its facts.
APIRET OpenFile(HFILE hf, std::string& host, struct stat& st) {
  if (fstat(int(hf), &st) != 0) return ERROR_INVALID_HANDLE;
  host = "/proc/self/fd/" + std::to_string(hf);
  return NO_ERROR;
}

}  // namespace

extern "C" {

APIRET DosQueryPathInfo(PCSZ path, ULONG level, void* buf, ULONG cbBuf) {
  TranslatedPath target;
  struct stat st;
  if (APIRET rc = Prepare(path, buf, cbBuf, QuerySize(level), target, st)) return rc;
  return QueryInfo(target.Host(), st, level, buf);
}

APIRET DosSetPathInfo(PCSZ path, ULONG level, void* buf, ULONG cbBuf, ULONG /*options*/) {
  // Every change is written before the call returns, so DSPI_WRTTHRU needs
  // nothing more.
  TranslatedPath target;
  struct stat st;
  if (APIRET rc = Prepare(path, buf, cbBuf, SetSize(level), target, st)) return rc;
  return SetInfo(target.Host(), st, level, buf, AT_SYMLINK_NOFOLLOW);
}

APIRET DosQueryFileInfo(HFILE hf, ULONG level, PVOID buf, ULONG cbBuf) {
  std::string host;
  struct stat st;
  if (APIRET rc = CheckBuffer(buf, cbBuf, QuerySize(level))) return rc;
  if (APIRET rc = OpenFile(hf, host, st)) return rc;
  return QueryInfo(host, st, level, buf);
}

APIRET DosSetFileInfo(HFILE hf, ULONG level, PVOID buf, ULONG cbBuf) {
  std::string host;
  struct stat st;
  if (APIRET rc = CheckBuffer(buf, cbBuf, SetSize(level))) return rc;
  if (APIRET rc = OpenFile(hf, host, st)) return rc;
  return SetInfo(host, st, level, buf, 0);
}

}  // extern "C"
