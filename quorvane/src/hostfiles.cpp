#include "hostfiles.h"

#include <platform/crt.h>
#include <platform/dos.h>

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace quorvane {

std::FILE* OpenTextFile(const char* path) { return PlatFopen(path, "r"); }

ReplacementFile::ReplacementFile(const char* path) {
  char host[PATH_MAX];
  if (PlatHostPath(path, host, sizeof host) != NO_ERROR) return;
  path_ = host;
  temporary_ = path_ + ".part";
  int descriptor =
      ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (descriptor < 0) return;
  file_ = ::fdopen(descriptor, "w");
  if (file_ == nullptr) {
    ::close(descriptor);
    ::unlink(temporary_.c_str());
  }
}

ReplacementFile::~ReplacementFile() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  ::unlink(temporary_.c_str());
}

bool ReplacementFile::Commit() {
  if (file_ == nullptr) return false;
  bool written = std::fclose(file_) == 0;
  file_ = nullptr;
  if (written && std::rename(temporary_.c_str(), path_.c_str()) == 0) return true;
  ::unlink(temporary_.c_str());
  return false;
}

}  // namespace quorvane
