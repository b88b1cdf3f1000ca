#include "homecheck.h"

#include <platform/dos.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <climits>
#include <string_view>

#include "hostfilename.h"

namespace {

// True for text with bytes above ASCII that is all well-formed UTF-8: a name
// typed on a UTF-8 terminal, which the code page reads as other characters.
bool LooksLikeUtf8(std::string_view text) {
  bool wide = false;
  for (size_t i = 0; i < text.size(); ++i) {
    auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) continue;
    size_t following = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2
                       : lead >= 0xF0 && lead <= 0xF4                                   ? 3
                                                                                        : 0;
    if (following == 0 || text.size() - i - 1 < following) return false;
    for (size_t k = 1; k <= following; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += following;
    wide = true;
  }
  return wide;
}

// The first directory above the host path that a user other than root and
// the caller may change (by owning it, or through group or other write
// without the sticky bit), or "".
std::string OpenParent(const std::string& host) {
  uid_t self = geteuid();
  for (std::string at = host; at.size() > 1;) {
    size_t slash = at.rfind('/');
    at = slash == 0 ? "/" : at.substr(0, slash);
    struct stat info;
    if (stat(at.c_str(), &info) != 0) continue;
    bool othersOwn = info.st_uid != 0 && info.st_uid != self;
    bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0;
    if (othersOwn || othersWrite) return at;
  }
  return "";
}

}  // namespace

std::string HomeLinkProblem(const char* home) {
  std::string host = HostFileName(home);
  struct stat info;
  if (host.empty() || lstat(host.c_str(), &info) != 0) return "";
  if (S_ISLNK(info.st_mode)) return "is a symbolic link";
  std::string drive = HostFileName((std::string(home, 2) + "\\").c_str());
  char realHome[PATH_MAX], realDrive[PATH_MAX];
  if (drive.empty() || !realpath(host.c_str(), realHome) || !realpath(drive.c_str(), realDrive)) return "";
  std::string below = host.substr(std::min(host.size(), drive.size()));
  std::string expected = std::string(realDrive) + (below.empty() || below[0] == '/' ? "" : "/") + below;
  while (expected.size() > 1 && expected.back() == '/') expected.pop_back();
  if (expected == realHome) return "";
  return std::string("leads through a symbolic link to ") + realHome;
}

std::string HomeProblem(const char* home) {
  if (!IsFullPath(home)) return "is not a full path with a drive letter";
  char host[PATH_MAX];
  APIRET rc = PlatHostPath(home, host, sizeof host);
  if (rc == ERROR_INVALID_DRIVE) return std::string("is on drive ") + home[0] + ":, which is not mapped";
  if (LooksLikeUtf8(home)) {
    char shown[PATH_MAX];
    if (PlatHostText(home, shown, sizeof shown) == NO_ERROR)
      return std::string("is read in the system code page as ") + shown;
  }
  struct stat info;
  if (rc != NO_ERROR || stat(host, &info) != 0) return "does not exist";
  if (!S_ISDIR(info.st_mode)) return "is not a directory";
  std::string moved = HomeLinkProblem(home);
  if (!moved.empty()) return moved;
  std::string parent = OpenParent(host);
  if (!parent.empty()) return "lies below " + parent + ", which a user other than root and you may write";
  return "";
}

bool IsDirectory(const char* os2Path) {
  std::string host = HostFileName(os2Path);
  struct stat info;
  return !host.empty() && stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
