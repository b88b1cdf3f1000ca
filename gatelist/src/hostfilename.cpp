#include "hostfilename.h"

#include <platform/dos.h>

#include <climits>

std::string HostFileName(const char* os2Path) {
  char host[PATH_MAX];
  if (PlatHostPath(os2Path, host, sizeof host) != NO_ERROR) return "";
  return host;
}

bool IsFullPath(std::string_view path) {
  if (path.size() < 3) return false;
  char drive = path[0];
  bool letter = (drive >= 'a' && drive <= 'z') || (drive >= 'A' && drive <= 'Z');
  return letter && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}
