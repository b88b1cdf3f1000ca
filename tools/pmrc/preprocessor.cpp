/*
 * Runs cpp as a child process with its standard output on a pipe, gathers what it prints until the
 * pipe reports end of file, and then reaps the child. The text is returned only when the child
 * exits with status 0; a failed start and a failed run give different messages.
 */
#include "preprocessor.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

std::optional<std::string> Preprocess(const std::string& path, const PreprocessorOptions& options, std::string& error) {
  std::vector<std::string> args = {"cpp", "-x", "c", "-DRC_INVOKED"};
  for (const std::string& dir : options.includeDirs) args.push_back("-I" + dir);
  for (const std::string& define : options.defines) args.push_back("-D" + define);
  // A name that starts with "-" is a file all the same.
  args.push_back(path.starts_with("-") ? "./" + path : path);
  // Filled only once args is complete: another push_back on args could move the strings and leave
  // these pointers dangling.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int out[2];
  // Close-on-exec keeps both pipe ends out of the child, while the copy that dup2 makes on its
  // standard output stays open.
  if (pipe2(out, O_CLOEXEC) != 0) {
    error = std::string("pmrc: cannot run cpp: ") + std::strerror(errno);
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, "cpp", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this write end, read would never report end of file.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    // posix_spawnp returns the error number, so errno is not consulted here.
    error = std::string("pmrc: cannot run cpp: ") + std::strerror(spawned);
    return std::nullopt;
  }
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
    else if (errno != EINTR) break;
  }
  close(out[0]);
  // Reaped only after the pipe is drained: a child blocked on a full pipe would never exit.
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "pmrc: the preprocessor failed on " + path;
    return std::nullopt;
  }
  return text;
}
