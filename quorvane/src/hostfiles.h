#pragma once
// The few file services the connection classes need, in one place so that
// they can move onto the Control Program layer.
// FIXME: paths go to the host unchanged; the Control Program layer will take
// them as OS/2 paths (drive letters, backslashes) and translate them.
#include <cstdio>
#include <string>

namespace quorvane {

// Opens a file for reading in the system's text mode: a CR LF read becomes
// LF; positions count the bytes in the file. Null when it cannot be opened.
std::FILE* OpenTextFile(const char* path);

// A file being written, without translation, in place of another: path keeps
// its old content until Commit, so a write cut short by a kill loses nothing.
class ReplacementFile {
 public:
  explicit ReplacementFile(const char* path);  // file() is null when it cannot be made
  ~ReplacementFile();                          // without Commit: path stays as it was
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  std::FILE* file() const { return file_; }
  // Closes the file and puts it in place of path; false when that failed.
  bool Commit();

 private:
  std::string path_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
};

}  // namespace quorvane
