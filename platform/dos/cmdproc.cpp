// The command processor: PlatSystem and PlatSpawnv. Programs are started with
// posix_spawn and an argument vector; no host shell ever sees a command line.
#include "layer.h"
#include "programs.h"
#include "textutil.h"

#include <platform/commandline.h>
#include <platform/crt.h>
#include <platform/dos.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

using namespace dos;
using platform::CommandWord;
using platform::SplitCommandLine;

namespace {

bool IsCommandProcessor(const std::string& word) {
  std::string name = LowerAscii(LastOs2Name(word));
  if (name == "cmd.exe" || name == "cmd") return true;
  const char* comspec = std::getenv("COMSPEC");
  return comspec && *comspec && name == LowerAscii(LastOs2Name(comspec));
}

int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// Starts host program with argv (in UTF-8); waits, or leaves the program in
// a session of its own with a thread that collects its end.
int Spawn(const std::string& program, const std::vector<std::string>& argv, bool wait) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  if (!wait) posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  pid_t pid;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return -1;
  if (!wait) {
    std::thread([pid] {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return 0;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return ExitCode(status);
}

int Refuse(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", what.c_str(), why.c_str());
  return 1;
}

int RunProgram(const std::vector<CommandWord>& words, size_t first, bool wait) {
  if (first >= words.size()) return Refuse("start", "no program named");
  std::string why;
  auto program = ResolveProgram(words[first].text, why);
  if (!program) return Refuse(words[first].text, why);
  const CodePage& page = Layer().codePage;
  std::vector<std::string> argv = {*program};
  for (size_t i = first + 1; i < words.size(); ++i) argv.push_back(page.ToHost(words[i].text));
  int rc = Spawn(*program, argv, wait);
  return rc == -1 ? Refuse(words[first].text, "cannot be started") : rc;
}

int RunStart(const std::vector<CommandWord>& words, size_t i) {
  bool wait = false, titleAllowed = true;
  while (i < words.size()) {
    const CommandWord& w = words[i];
    if (w.quoted && titleAllowed && i + 1 < words.size()) {
      titleAllowed = false;  // the session's title, which has no use here
    } else if (!w.quoted && !w.text.empty() && w.text[0] == '/') {
      std::string option = LowerAscii(w.text);
      if (option == "/wait") wait = true;
      if (option == "/pgm") titleAllowed = false;
    } else {
      break;
    }
    ++i;
  }
  return RunProgram(words, i, wait);
}

int RunWords(const std::vector<CommandWord>& words, size_t i) {
  if (i >= words.size()) return 0;
  if (IsCommandProcessor(words[i].text)) {
    if (i + 1 < words.size() && (LowerAscii(words[i + 1].text) == "/c" || LowerAscii(words[i + 1].text) == "/k"))
      return RunWords(words, i + 2);
    return Refuse(words[i].text, "only \"/c command\" is supported");
  }
  if (!words[i].quoted && LowerAscii(words[i].text) == "start") return RunStart(words, i + 1);
  return RunProgram(words, i, true);
}

// The host program that program stands for and argv in UTF-8 (the
// program's path alone when argv is null or empty); false when there is no
// such program.
bool HostCommand(PCSZ program, PCSZ const argv[], std::string& host, std::vector<std::string>& args) {
  if (!program) return false;
  std::string why;
  auto resolved = ResolveProgram(program, why);
  if (!resolved) return false;
  host = *resolved;
  const CodePage& page = Layer().codePage;
  if (argv)
    for (size_t i = 0; argv[i]; ++i) args.push_back(page.ToHost(argv[i]));
  if (args.empty()) args.push_back(host);
  return true;
}

}  // namespace

extern "C" {

int PlatSystem(PCSZ commandLine) {
  if (!commandLine) return 1;  // a command processor is available
  return RunWords(SplitCommandLine(commandLine), 0);
}

int PlatSpawnv(PCSZ program, PCSZ const argv[], BOOL32 wait) {
  std::string host;
  std::vector<std::string> args;
  if (!HostCommand(program, argv, host, args)) return -1;
  return Spawn(host, args, wait != FALSE);
}

APIRET PlatHostProgram(PCSZ program, char* hostPath, ULONG cbHostPath) {
  if (!program || !hostPath) return ERROR_INVALID_PARAMETER;
  std::string why;
  auto host = ResolveProgram(program, why);
  if (!host) return ERROR_FILE_NOT_FOUND;
  if (cbHostPath < host->size() + 1) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(hostPath, host->c_str(), host->size() + 1);
  return NO_ERROR;
}

}  // extern "C"
