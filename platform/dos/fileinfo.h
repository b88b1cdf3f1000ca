#pragma once
// File facts in the layer's records: dates, sizes and attributes from a
// host stat.
#include <platform/dos.h>

#include <sys/stat.h>

#include <ctime>
#include <string>

namespace dos {

uint32_t AttributesOf(const struct stat& st);
// The record as FILESTATUS3 lays it out (also the body of FILEFINDBUF3).
FILESTATUS3 DescribeFile(const struct stat& st);
// Host time of a date and time; 0 when the date is not set.
time_t HostTime(FDATE date, FTIME time);
// Sets the read-only attribute (not on a symbolic link) and the non-zero
// times of FILESTATUS3; linkFlags AT_SYMLINK_NOFOLLOW sets a link's times.
APIRET SetStandard(const std::string& host, const struct stat& st, const FILESTATUS3& status, int linkFlags);

}  // namespace dos
