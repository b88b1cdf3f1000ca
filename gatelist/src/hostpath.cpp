#include "hostpath.h"

#include <platform/dos.h>

#include <climits>

std::string HostPath(const char* os2Path) {
  char host[PATH_MAX];
  if (PlatHostPath(os2Path, host, sizeof host) != NO_ERROR) return "";
  return host;
}
