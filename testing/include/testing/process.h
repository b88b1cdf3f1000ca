#pragma once
// Runs the project's real programs from tests: to completion with given
// standard input, or interactively on a pseudo-terminal.
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string output;  // standard output and standard error, interleaved
};

// Runs the program with the arguments and the current environment plus
// `environment` ("NAME=value" entries), feeding `input` to standard input.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment = {}, const std::string& input = "");

// Starts the program with its standard streams on /dev/null and the
// environment as RunProgram has it; -1 when it cannot be started.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment = {});
// The same with standard output and standard error written to the files at
// outputPath and errorPath (created, or emptied), for what the program prints
// to be read while it runs and after it ended.
pid_t StartProgramWritingTo(const std::string& outputPath, const std::string& errorPath, const std::string& program,
                            const std::vector<std::string>& args, const std::vector<std::string>& environment = {});
// Waits for a started program; its exit code, -1 if it did not exit normally.
int WaitProgram(pid_t pid);

// The host extended attribute (full name, "user.X") of a file in hex, read by
// Debian's Python rather than by our own code; "missing" when it is absent.
std::string XattrHex(const std::string& hostPath, const std::string& name);

// A program on a pseudo-terminal, driven like a person at the keyboard:
// wait for a text to appear, then type.
class PtySession {
 public:
  PtySession(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& environment);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Reads until the screen so far contains text (at or after offset from);
  // false on timeout or exit.
  bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10),
               size_t from = 0);
  void Type(const std::string& keys);
  // Sends the program a signal, as another process would.
  void Signal(int signal);
  // Waits for the program to end; its exit code, -1 if it did not exit normally.
  int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The terminal's settings as the program left them (also after it ended).
  termios Settings() const;
  // Waits until the terminal neither echoes nor edits lines, that is until
  // the program reads single keys; false on timeout.
  bool WaitForKeyMode(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Everything the program wrote to the terminal so far.
  const std::string& Screen() const { return screen; }

 private:
  bool ReadSome(std::chrono::milliseconds timeout);

  int master = -1;
  pid_t child = -1;
  std::string screen;
};

}  // namespace testing_support
