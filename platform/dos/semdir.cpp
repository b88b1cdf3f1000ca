#include "semdir.h"

#include "semname.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace dos {
namespace {

void Refuse(const std::string& path, const char* reason) {
  std::fprintf(stderr, "semaphore lock %s refused: %s\n", path.c_str(), reason);
}

// Makes the directory and, for the default one, its parent, private to the
// user; one that exists already is checked by the caller.
void MakeDirectory(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) mkdir(path.substr(0, slash).c_str(), 0700);
  mkdir(path.c_str(), 0700);
}

// The directory, opened, or -1 when it is missing or cannot be trusted.
int OpenDirectory(const std::string& path, bool create, struct stat& st) {
  if (create) MakeDirectory(path);
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENOTDIR) Refuse(path, "not a directory");
    return -1;
  }
  const char* reason = nullptr;
  if (fstat(fd, &st) != 0)
    reason = "cannot be examined";
  else if (st.st_uid != geteuid() && st.st_uid != 0)
    reason = "owned by another user";
  else if ((st.st_mode & S_IWOTH) && !(st.st_mode & S_ISVTX))
    reason = "anyone may write in it and it is not sticky";
  if (reason == nullptr) return fd;
  Refuse(path, reason);
  close(fd);
  errno = EACCES;
  return -1;
}

}  // namespace

std::string DefaultSemDir() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/orbitane/sem32";
  return "/tmp/.sem32-" + std::to_string(geteuid());
}

int OpenLockFile(const std::string& semDir, const std::string& normal, bool create) {
  struct stat dir;
  int dirFd = OpenDirectory(semDir, create, dir);
  if (dirFd < 0) return -1;
  std::string name = SemLockFileName(normal);
  constexpr int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  // An existing file is opened without O_CREAT: in a sticky directory the
  // kernel may refuse O_CREAT on another user's file.
  int fd = openat(dirFd, name.c_str(), flags);
  if (fd < 0 && errno == ENOENT && create) {
    mode_t mode = (dir.st_mode & S_IWGRP) ? 0660 : 0600;
    fd = openat(dirFd, name.c_str(), flags | O_CREAT | O_EXCL, mode);
    if (fd >= 0)
      fchmod(fd, mode);  // beyond the umask: the group's programs open it too
    else if (errno == EEXIST)
      fd = openat(dirFd, name.c_str(), flags);
  }
  int error = errno;
  close(dirFd);
  if (fd < 0) {
    if (error == ELOOP) Refuse(semDir + "/" + name, "a symbolic link");
    errno = error;
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    Refuse(semDir + "/" + name, "not a regular file of one name");
    close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

}  // namespace dos
