// Processes of the Control Program: the process's information block, and
// child programs started with an argument vector (never through a shell)
// and waited for.
#include "layer.h"
#include "programs.h"
#include "threads.h"

#include <platform/commandline.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace dos;

namespace {

// Strings one after another, each ending with NUL, the list with one more.
std::string DoubleNulList(const std::vector<std::string>& items) {
  std::string list;
  for (const auto& item : items) list += item + '\0';
  return list + '\0';
}

// The strings of such a list.
std::vector<std::string> SplitDoubleNulList(PCSZ list) {
  std::vector<std::string> items;
  for (PCSZ p = list; *p; p += std::strlen(p) + 1) items.emplace_back(p);
  return items;
}

// The program's name, NUL, its arguments joined by blanks, NUL NUL.
std::string CommandOfThisProcess() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> argv;
  for (size_t start = 0; start < raw.size(); start = raw.find('\0', start) + 1)
    argv.push_back(raw.c_str() + start);
  std::string tail;
  for (size_t i = 1; i < argv.size(); ++i)
    tail += (i > 1 ? " " : "") + (argv[i].find(' ') != std::string::npos ? '"' + argv[i] + '"' : argv[i]);
  return (argv.empty() ? std::string() : argv[0]) + '\0' + tail + '\0' + '\0';
}

struct ProcessBlock {
  PIB pib{};
  std::string command;
  std::string environment;
};

// Made once, at the first request, as the process then is.
PIB* ProcessInfoBlock() {
  static ProcessBlock* block = [] {
    auto* b = new ProcessBlock;
    b->command = CommandOfThisProcess();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    b->environment = DoubleNulList(env);
    b->pib.pib_ulpid = ULONG(getpid());
    b->pib.pib_ulppid = ULONG(getppid());
    b->pib.pib_pchcmd = b->command.data();
    b->pib.pib_pchenv = b->environment.data();
    b->pib.pib_ultype = PT_WINDOWABLEVIO;
    return b;
  }();
  return &block->pib;
}

// Children started with EXEC_ASYNCRESULT and not yet waited for.
std::mutex childrenLock;
std::set<pid_t> children;

RESULTCODES ResultOf(int status) {
  if (WIFEXITED(status)) return {TC_EXIT, ULONG(WEXITSTATUS(status))};
  int sig = WTERMSIG(status);
  bool trap = sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
  bool killed = sig == SIGKILL || sig == SIGTERM || sig == SIGINT;
  return {ULONG(trap ? TC_TRAP : killed ? TC_KILLPROCESS : TC_EXCEPTION), ULONG(sig)};
}

// waitpid without the interruptions; 0 while the child runs with WNOHANG.
pid_t Reap(pid_t pid, int& status, int options) {
  pid_t done;
  while ((done = waitpid(pid, &status, options)) < 0 && errno == EINTR) {
  }
  return done;
}

void CopyName(PCHAR pObjname, LONG cbObjname, PCSZ name) {
  if (!pObjname || cbObjname <= 0) return;
  std::strncpy(pObjname, name, size_t(cbObjname) - 1);
  pObjname[cbObjname - 1] = '\0';
}

}  // namespace

extern "C" {

APIRET DosGetInfoBlocks(PTIB* pptib, PPIB* pppib) {
  if (pptib) *pptib = CurrentThreadBlock();
  if (pppib) *pppib = ProcessInfoBlock();
  return NO_ERROR;
}

APIRET DosExecPgm(PCHAR pObjname, LONG cbObjname, ULONG execFlag, PCSZ pArg, PCSZ pEnv,
                  PRESULTCODES pRes, PCSZ pName) {
  if (!pName || execFlag > EXEC_ASYNCRESULT || (!pRes && execFlag != EXEC_ASYNC)) return ERROR_INVALID_PARAMETER;
  std::string why;
  auto program = ResolveProgram(pName, why);
  if (!program) {
    CopyName(pObjname, cbObjname, pName);
    return ERROR_FILE_NOT_FOUND;
  }
  const CodePage& page = Layer().codePage;
  std::vector<std::string> argv = {*program};
  if (pArg && *pArg)
    for (const auto& word : platform::SplitCommandLine(pArg + std::strlen(pArg) + 1))
      argv.push_back(page.ToHost(word.text));
  std::vector<std::string> env;
  if (pEnv) env = SplitDoubleNulList(pEnv);
  std::vector<char*> args, envp;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid;
  {
    // Held from the start to the record, so that a wait for any child sees
    // this one.
    std::lock_guard lock(childrenLock);
    if (int rc = posix_spawn(&pid, program->c_str(), nullptr, nullptr, args.data(), pEnv ? envp.data() : environ)) {
      CopyName(pObjname, cbObjname, pName);
      return rc == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_ACCESS_DENIED;
    }
    if (execFlag == EXEC_ASYNCRESULT) children.insert(pid);
  }
  int status = 0;
  switch (execFlag) {
    case EXEC_SYNC:
      if (Reap(pid, status, 0) < 0) return ERROR_GEN_FAILURE;
      *pRes = ResultOf(status);
      break;
    case EXEC_ASYNC:
      // Nobody may wait for it: a thread of ours collects its end.
      std::thread([pid] {
        int ignored;
        Reap(pid, ignored, 0);
      }).detach();
      if (pRes) *pRes = {ULONG(pid), 0};
      break;
    default:
      *pRes = {ULONG(pid), 0};
  }
  return NO_ERROR;
}

APIRET DosWaitChild(ULONG action, ULONG option, PRESULTCODES pRes, PPID ppid, PID pid) {
  if (action > DCWA_PROCESSTREE || option > DCWW_NOWAIT || !pRes || !ppid) return ERROR_INVALID_PARAMETER;
  for (;;) {
    {
      std::unique_lock lock(childrenLock);
      if (pid != 0 && !children.count(pid_t(pid))) return ERROR_INVALID_PROCID;
      if (children.empty()) return ERROR_WAIT_NO_CHILDREN;
      std::vector<pid_t> candidates = pid != 0 ? std::vector<pid_t>{pid_t(pid)}
                                               : std::vector<pid_t>(children.begin(), children.end());
      for (pid_t child : candidates) {
        int status = 0;
        // A single child is waited for in the kernel; several are looked at
        // in turn, since only our own children may be collected.
        bool block = option == DCWW_WAIT && candidates.size() == 1;
        if (block) lock.unlock();
        pid_t done = Reap(child, status, block ? 0 : WNOHANG);
        if (block) lock.lock();
        if (done == 0) continue;
        children.erase(child);
        if (done < 0) return ERROR_INVALID_PROCID;
        *pRes = ResultOf(status);
        *ppid = PID(child);
        return NO_ERROR;
      }
    }
    if (option == DCWW_NOWAIT) return ERROR_CHILD_NOT_COMPLETE;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // extern "C"
