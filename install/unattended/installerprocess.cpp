/*
 * Prepares the drive map for the installer, starts it as a child process and collects its end.
 * DriveMapWithMedium joins the drives already mapped with the medium's, and Start hands that map
 * over in the child's environment. pid_ ties the rest together: it is -1 unless a child is still
 * to be collected, and WaitForEnd and Kill both set it back.
 */
#include "installerprocess.h"

#include "mediumdrive.h"

#include <platform/dos.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

std::optional<std::string> DriveMapWithMedium(const MediumDrive& drive, char& letter, std::string& error) {
  std::string map;
  letter = 0;
  // The boot drive stays the user's, even when it is not mapped.
  ULONG boot = 3;
  // Drives are numbered from 1, so the preset 3 is C:, which holds if the query leaves the value
  // alone.
  DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &boot, sizeof boot);
  for (char d = 'A'; d <= 'Z'; ++d) {
    char root[4] = {d, ':', '\\', '\0'};
    char host[4096];
    if (PlatHostPath(root, host, sizeof host) != NO_ERROR) {
      // With C: alone mapped and the boot drive, A: is number 1, not 3, and becomes the medium's
      // letter.
      if (!letter && static_cast<ULONG>(d - 'A' + 1) != boot) letter = d;
      continue;
    }
    if (std::strchr(host, ';')) {
      error = std::string("drive ") + d + ": is " + host + ", whose ';' a drive map cannot hold";
      return std::nullopt;
    }
    map += std::string(map.empty() ? "" : ";") + d + "=" + host;
  }
  if (!letter) {
    error = "every drive letter is taken, and the medium needs one";
    return std::nullopt;
  }
  return map + (map.empty() ? "" : ";") + letter + "=" + drive.Root().string();
}

InstallerProcess::~InstallerProcess() { Kill(); }

bool InstallerProcess::Start(const MediumDrive& drive, const std::string& name, const std::string& driveMap,
                             std::string& error) {
  std::vector<std::string> environment = {"OS2_DRIVES=" + driveMap, "OS2_DISPLAY=headless",
                                          "OS2_AUTOMATION=" + drive.Socket()};
  for (char** e = environ; *e; ++e) {
    std::string_view setting(*e);
    // The name keeps its =, so OS2_DRIVES_OLD= would not match OS2_DRIVES=. A setting without =
    // gives an empty name and is passed on.
    std::string_view name = setting.substr(0, setting.find('=') + 1);
    if (name != "OS2_DRIVES=" && name != "OS2_DISPLAY=" && name != "OS2_AUTOMATION=") environment.emplace_back(setting);
  }
  std::vector<char*> envp;
  // The pointers are taken after the last string is added, because a growing vector moves its
  // strings.
  for (std::string& setting : environment) envp.push_back(setting.data());
  envp.push_back(nullptr);
  std::string program = (drive.Root() / name).string();
  char* argv[] = {program.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, drive.Root().c_str());
  // Our standard output is the status lines; the installer's messages go
  // with ours.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // posix_spawn returns the error number itself, which is why errno is not used below.
  int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed) {
    pid_ = -1;
    error = "cannot start the installer " + program + ": " + std::strerror(failed);
    return false;
  }
  return true;
}

std::optional<int> InstallerProcess::WaitForEnd(int seconds) {
  if (pid_ < 0) return std::nullopt;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    int status = 0;
    // The child is asked before the clock, so WaitForEnd(0) still makes one check.
    pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
      pid_ = -1;
      return status;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void InstallerProcess::Kill() {
  if (pid_ < 0) return;
  kill(pid_, SIGKILL);
  // Collects the killed child, which would otherwise stay as a zombie.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string DescribeEnd(int status) {
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}
