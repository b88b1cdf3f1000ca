#pragma once
// The installer of a medium, started as a process of its own without a
// display, serving its automation channel.
#include <sys/types.h>

#include <optional>
#include <string>

class MediumDrive;

// The drive map the installer runs with: the user's (OS2_DRIVES, or the
// layer's default) and the medium in the first free drive. Nothing (and why
// in error) when no drive is free or a drive cannot be written into the map.
std::optional<std::string> DriveMapWithMedium(const MediumDrive& drive, char& letter, std::string& error);

class InstallerProcess {
 public:
  InstallerProcess() = default;
  InstallerProcess(const InstallerProcess&) = delete;
  InstallerProcess& operator=(const InstallerProcess&) = delete;
  // A program still running is killed.
  ~InstallerProcess();

  // Starts the program of the drive's root in that root, as a person starts
  // the installer from the medium; false (and why in error) when it cannot
  // be started.
  bool Start(const MediumDrive& drive, const std::string& program, const std::string& driveMap, std::string& error);
  // Waits up to the given seconds for the end: the exit status as waitpid
  // gives it, nothing while it runs.
  std::optional<int> WaitForEnd(int seconds);
  void Kill();

 private:
  pid_t pid_ = -1;
};

// How the program ended, for a person: "exit code 3", "signal 9".
std::string DescribeEnd(int status);
