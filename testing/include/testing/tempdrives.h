#pragma once
// A temporary drive map for tests: each drive a fresh directory in a new
// temporary directory, a private semaphore directory, a beep record and,
// when asked, a fixed clock. The constructor sets the layer's environment
// (inherited by programs the test starts), makes the first drive's root the
// current directory and has the layer read it all again; the destructor
// puts everything back and removes the directories.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

class TempDrives {
 public:
  // letters: the drives, the first of them the boot and current drive.
  // fixedClock: empty for the real clock, else "YYYY-MM-DD HH:MM:SS.hh".
  explicit TempDrives(std::string_view letters = "CD", std::string_view fixedClock = {});
  ~TempDrives();
  TempDrives(const TempDrives&) = delete;
  TempDrives& operator=(const TempDrives&) = delete;

  // Host directory of a drive's root.
  std::string Root(char drive) const;
  // Host path of a name below a drive's root ("dir/file").
  std::string Host(char drive, std::string_view below) const;
  const std::string& SemDir() const { return semDir_; }
  // The beeps so far, one "frequency duration" line each.
  std::string Beeps() const;
  // Sets an environment variable until the destructor and has the layer
  // read the environment again.
  void SetEnv(const std::string& name, const std::string& value);

 private:
  void Save(const std::string& name);

  std::string base_;
  std::string semDir_;
  std::string previousDirectory_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace testing_support
