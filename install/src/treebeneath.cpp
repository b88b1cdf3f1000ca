#include "treebeneath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The directory component in the directory at, made when missing and make
// asks for it (made tells); -1 with the reason why not.
int EnterOrMake(int at, const std::string& component, const std::string& shown, std::string& why, bool make,
                bool& made) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = openat(at, component.c_str(), kFlags);
  if (fd < 0 && errno == ENOENT && make) {
    made = mkdirat(at, component.c_str(), 0755) == 0;
    if (made || errno == EEXIST) fd = openat(at, component.c_str(), kFlags);
  }
  if (fd >= 0) return fd;
  int error = errno;
  struct stat st;
  if (fstatat(at, component.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
    why = "a symbolic link stands where a directory goes: " + shown;
  else if (error == ENOTDIR)
    why = "a file stands where a directory goes: " + shown;
  else
    why = shown + " cannot be made (" + std::strerror(error) + ")";
  errno = error;
  return -1;
}

}  // namespace

TreeBeneath::~TreeBeneath() {
  if (last_ >= 0) close(last_);
  close(top_);
}

int TreeBeneath::Directory(std::string_view path, std::string& why) {
  bool missing = false;
  return Walk(path, why, true, missing);
}

int TreeBeneath::Existing(std::string_view path, std::string& why, bool& missing) {
  return Walk(path, why, false, missing);
}

int TreeBeneath::Walk(std::string_view path, std::string& why, bool make, bool& missing) {
  missing = false;
  if (path.empty()) return top_;
  if (last_ >= 0 && path == lastPath_) return last_;
  if (last_ >= 0) close(last_);
  last_ = -1;
  lastPath_.clear();
  int fd = top_;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string shown(path.substr(0, end));
    bool made = false;
    int next = EnterOrMake(fd, std::string(path.substr(start, end - start)), shown, why, make, made);
    if (next < 0) missing = errno == ENOENT;
    if (fd != top_) close(fd);
    if (made) made_.push_back(shown);
    if (next < 0) return -1;
    fd = next;
    start = end + 1;
  }
  last_ = fd;
  lastPath_ = path;
  return fd;
}
