#include "trustedlink.h"

#include <platform/filereplacement.h>
#include <sys/stat.h>
#include <unistd.h>

std::string TrustedTarget(const std::string& path) {
  struct stat link;
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  std::string target = path;
  if (!platform::ResolveLinks(target)) return "";
  // A link's text never changes: the same link still there (same inode,
  // made at the same moment) means the target is the one it names, not that
  // of a link swapped in meanwhile.
  struct stat again;
  if (lstat(path.c_str(), &again) != 0 || again.st_ino != link.st_ino || again.st_dev != link.st_dev ||
      again.st_ctim.tv_sec != link.st_ctim.tv_sec || again.st_ctim.tv_nsec != link.st_ctim.tv_nsec)
    return "";
  if (link.st_uid == geteuid() || link.st_uid == 0) return target;
  struct stat file;
  bool ownersFile = lstat(target.c_str(), &file) == 0 && S_ISREG(file.st_mode) && file.st_uid == link.st_uid;
  return ownersFile ? target : "";
}
