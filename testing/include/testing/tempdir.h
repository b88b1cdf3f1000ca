#pragma once
// Temporary directories and reading files back, for tests that work with
// real files.
#include <filesystem>
#include <string>

namespace testing_support {

// A fresh directory under the system's temporary directory, removed with all
// its contents when the object goes.
class TemporaryDirectory {
 public:
  TemporaryDirectory();  // path() is empty when none could be made
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The bytes of a file; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& path);

}  // namespace testing_support
