#pragma once
// The file services the connection classes need, on the Control Program
// layer: paths are OS/2 paths, translated by the layer.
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
  std::string path_;       // on the host
  std::string temporary_;  // on the host
  std::FILE* file_ = nullptr;
};

}  // namespace quorvane
