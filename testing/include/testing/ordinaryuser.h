#pragma once
// Checks of file permissions, which root passes over, made by a test that
// may run as root.
#include <sys/types.h>

#include <filesystem>

namespace testing_support {

// While the object lives, the file operations of the calling thread are a
// user's without privileges: for root, those of nobody (its file system
// ids, which no other thread shares); for anyone else, their own.
class OrdinaryUser {
 public:
  OrdinaryUser();
  ~OrdinaryUser();
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;

  // Makes that user own the directory and everything in it, as root can;
  // for anyone else it owns them already. False when that failed.
  static bool Own(const std::filesystem::path& directory);

 private:
  bool switched_ = false;
};

}  // namespace testing_support
