#pragma once
// Runs a program of the build as a child process for a test: standard input
// and output are pipes, standard error is the test's own. The child runs in
// a session of its own, without a controlling terminal, so that keyboard
// input comes from standard input.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess();  // kills a child that still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  bool Write(std::string_view text);
  void CloseInput();
  // The next line of output without its line end; nothing at the end of the
  // output or when timeoutMs pass first.
  std::optional<std::string> ReadLine(int timeoutMs);
  // Everything up to the end of the output.
  std::string ReadAll();
  void Kill(int signal);
  // The exit code, or 128 + the signal that ended the child.
  int Wait();

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string pending_;
};

}  // namespace testing_support
