#include "fileinfo.h"

#include "pathmap.h"

#include <fcntl.h>

#include <cerrno>

#include <algorithm>

namespace dos {
namespace {

void ToDosTime(time_t t, FDATE& date, FTIME& time) {
  std::tm tm{};
  localtime_r(&t, &tm);
  if (tm.tm_year < 80) {  // before the first representable day
    date = FDATE{1, 1, 0};
    time = FTIME{0, 0, 0};
    return;
  }
  date.day = static_cast<uint16_t>(tm.tm_mday);
  date.month = static_cast<uint16_t>(tm.tm_mon + 1);
  // Years count from 1980 here and from 1900 in tm: 2024 is 124 there and 44 here. Anything after
  // 2107 stays at 127.
  date.year = static_cast<uint16_t>(std::min(tm.tm_year - 80, 127));
  time.twosecs = static_cast<uint16_t>(tm.tm_sec / 2);
  time.minutes = static_cast<uint16_t>(tm.tm_min);
  time.hours = static_cast<uint16_t>(tm.tm_hour);
}

// A 5 GiB file reports 4294967295 instead of wrapping round to 1 GiB.
uint32_t Clamp32(long long value) {
  return static_cast<uint32_t>(std::clamp<long long>(value, 0, UINT32_MAX));
}

}  // namespace

uint32_t AttributesOf(const struct stat& st) {
  uint32_t attributes = S_ISDIR(st.st_mode) ? FILE_DIRECTORY : FILE_ARCHIVED;
  if (!(st.st_mode & S_IWUSR)) attributes |= FILE_READONLY;
  return attributes;
}

FILESTATUS3 DescribeFile(const struct stat& st) {
  FILESTATUS3 status{};
  ToDosTime(st.st_ctime, status.fdateCreation, status.ftimeCreation);
  ToDosTime(st.st_atime, status.fdateLastAccess, status.ftimeLastAccess);
  ToDosTime(st.st_mtime, status.fdateLastWrite, status.ftimeLastWrite);
  status.cbFile = S_ISDIR(st.st_mode) ? 0 : Clamp32(st.st_size);
  // st_blocks counts units of 512 bytes whatever the file system's block size.
  status.cbFileAlloc = S_ISDIR(st.st_mode) ? 0 : Clamp32(static_cast<long long>(st.st_blocks) * 512);
  status.attrFile = AttributesOf(st);
  return status;
}

time_t HostTime(FDATE date, FTIME time) {
  if (date.day == 0 || date.month == 0) return 0;
  std::tm tm{};
  tm.tm_year = date.year + 80;
  tm.tm_mon = date.month - 1;
  tm.tm_mday = date.day;
  tm.tm_hour = time.hours;
  tm.tm_min = time.minutes;
  tm.tm_sec = time.twosecs * 2;
  // Lets mktime work out whether summer time applied on that date.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

APIRET SetStandard(const std::string& host, const struct stat& st, const FILESTATUS3& status, int linkFlags) {
  if (!S_ISLNK(st.st_mode)) {
    mode_t mode = st.st_mode & 07777;
    // Setting read-only clears all three write bits, but clearing it restores the owner's alone:
    // 0664 becomes 0444, then 0644.
    mode = (status.attrFile & FILE_READONLY) ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    if (mode != (st.st_mode & 07777) && chmod(host.c_str(), mode) != 0) return FromErrno(errno);
  }
  time_t access = HostTime(status.fdateLastAccess, status.ftimeLastAccess);
  time_t write = HostTime(status.fdateLastWrite, status.ftimeLastWrite);
  struct timespec times[2] = {{access, 0}, {write, 0}};
  // A zero time means "leave as it is"; without UTIME_OMIT it would be set to 1970.
  if (!access) times[0].tv_nsec = UTIME_OMIT;
  if (!write) times[1].tv_nsec = UTIME_OMIT;
  if ((access || write) && utimensat(AT_FDCWD, host.c_str(), times, linkFlags) != 0)
    return FromErrno(errno);
  return NO_ERROR;
}

}  // namespace dos
