#pragma once
// A fresh directory under the system's temporary directory, removed with all
// its contents when the object goes.
#include <filesystem>

namespace testing_support {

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

}  // namespace testing_support
