#include "homecheck.h"

#include <platform/dos.h>
#include <sys/stat.h>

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

}  // namespace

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
  return "";
}

bool IsDirectory(const char* os2Path) {
  std::string host = HostFileName(os2Path);
  struct stat info;
  return !host.empty() && stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
