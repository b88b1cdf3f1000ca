#pragma once
// Files that hold a user's data are replaced whole, never rewritten in
// place, so that a process killed half-way leaves either the old content or
// the new one.
#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace pm::prf {

// An exclusive flock on a directory for as long as the object lives. Every
// writer of files in the directory takes it, so that reading, changing and
// replacing a file is one step across threads and processes, and a
// temporary file that a writer finds under it is stale.
class DirectoryLock {
 public:
  explicit DirectoryLock(const std::string& directory);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Writes the bytes to ".<name>.new" beside the file and puts that in the
// file's place (platform::ReplaceFile). The caller holds the DirectoryLock of
// the file's directory, so a temporary file of that name can only be what a
// killed writer left: it is removed first. A file that exists keeps its mode.
bool ReplaceFile(const std::string& path, std::string_view content);

// Which version of a file a reader has seen: every ReplaceFile makes a new
// inode, so a changed file shows in these fields.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  bool operator==(const FileStamp& other) const;
};
FileStamp StampOf(const std::string& path);

// The whole file and its stamp; empty (errno set) when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path, FileStamp* stamp = nullptr);

// The directory part of a host path ("." for a bare name).
std::string DirectoryOf(const std::string& path);

}  // namespace pm::prf
