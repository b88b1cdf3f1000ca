#include <testing/process.h>

#include "spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace testing_support {
namespace {

struct Argv {
  std::vector<std::string> storage;
  std::vector<char*> pointers;
  explicit Argv(std::vector<std::string> strings) : storage(std::move(strings)) {
    for (std::string& s : storage) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
  char** get() { return pointers.data(); }
};

std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    std::string name = entry.substr(0, entry.find('='));
    bool overridden = false;
    for (const std::string& x : extra) overridden = overridden || x.substr(0, x.find('=')) == name;
    if (!overridden) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

std::vector<std::string> Command(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> command{program};
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::vector<std::string>& environment, int in, int out, int err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  if (err >= 0) posix_spawn_file_actions_adddup2(&actions, err, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  Argv argv(Command(program, args));
  Argv envp(Environment(environment));
  pid_t pid;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.get(), envp.get());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return rc == 0 ? pid : -1;
}

pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment) {
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return -1;
  pid_t pid = Spawn(program, args, environment, null, null, null);
  close(null);
  return pid;
}

pid_t StartProgramWritingTo(const std::string& outputPath, const std::string& errorPath, const std::string& program,
                            const std::vector<std::string>& args, const std::vector<std::string>& environment) {
  auto create = [](const std::string& path) { return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); };
  int null = open("/dev/null", O_RDONLY | O_CLOEXEC), output = create(outputPath), error = create(errorPath);
  pid_t pid = null >= 0 && output >= 0 && error >= 0 ? Spawn(program, args, environment, null, output, error) : -1;
  for (int fd : {null, output, error})
    if (fd >= 0) close(fd);
  return pid;
}

int WaitProgram(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return ExitCode(status);
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment, const std::string& input) {
  ProgramResult result;
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return result;

  pid_t pid = Spawn(program, args, environment, in[0], out[1], out[1]);
  close(in[0]);
  close(out[1]);
  if (pid < 0) {
    close(in[1]);
    close(out[0]);
    return result;
  }

  std::thread feeder([fd = in[1], &input] {
    signal(SIGPIPE, SIG_IGN);
    for (size_t sent = 0; sent < input.size();) {
      ssize_t n = write(fd, input.data() + sent, input.size() - sent);
      if (n <= 0) break;
      sent += size_t(n);
    }
    close(fd);
  });
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    result.output.append(buffer, size_t(n));
  }
  close(out[0]);
  feeder.join();
  result.exitCode = WaitProgram(pid);
  return result;
}

std::string XattrHex(const std::string& hostPath, const std::string& name) {
  ProgramResult r = RunProgram("/usr/bin/python3",
                               {"-c",
                                "import os, sys\n"
                                "try: sys.stdout.write(os.getxattr(sys.argv[1], sys.argv[2]).hex())\n"
                                "except OSError: sys.stdout.write('missing')",
                                hostPath, name});
  return r.exitCode == 0 ? r.output : "python failed: " + r.output;
}

PtySession::PtySession(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& environment) {
  Argv argv(Command(program, args));
  Argv envp(Environment(environment));
  child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    execve(program.c_str(), argv.get(), envp.get());
    _exit(127);
  }
}

PtySession::~PtySession() {
  if (child > 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  if (master >= 0) close(master);
}

bool PtySession::ReadSome(std::chrono::milliseconds timeout) {
  pollfd p{master, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
  char buffer[4096];
  ssize_t n = read(master, buffer, sizeof buffer);
  if (n <= 0) return false;
  screen.append(buffer, size_t(n));
  return true;
}

bool PtySession::WaitFor(const std::string& text, std::chrono::milliseconds timeout, size_t from) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (screen.find(text, from) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !ReadSome(left)) return screen.find(text, from) != std::string::npos;
  }
  return true;
}

void PtySession::Type(const std::string& keys) {
  for (size_t sent = 0; sent < keys.size();) {
    ssize_t n = write(master, keys.data() + sent, keys.size() - sent);
    if (n <= 0) return;
    sent += size_t(n);
  }
}

void PtySession::Signal(int signal) {
  if (child > 0) kill(child, signal);
}

termios PtySession::Settings() const {
  termios settings{};
  tcgetattr(master, &settings);
  return settings;
}

bool PtySession::WaitForKeyMode(std::chrono::milliseconds timeout) {
  for (auto deadline = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < deadline;) {
    if (!(Settings().c_lflag & (ECHO | ICANON))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

int PtySession::Wait(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    ReadSome(std::chrono::milliseconds(20));
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) {
      while (ReadSome(std::chrono::milliseconds(0))) {
      }
      child = -1;
      return ExitCode(status);
    }
  }
  return -1;
}

}  // namespace testing_support
