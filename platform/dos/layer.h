#pragma once
// The process-wide state of the layer, loaded from the environment on first
// use: the drive map, the current drive and each drive's current directory,
// the code page, the semaphore directory, the clock and the beep record.
#include "codepage.h"

#include <platform/dos.h>

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace dos {

struct Drive {
  std::string root;                  // absolute host directory
  std::vector<std::string> current;  // host names of the current directory below root
};

struct LayerState {
  std::mutex mutex;  // guards the drives and the current drive
  std::array<std::optional<Drive>, 26> drives;
  ULONG currentDrive = 3;  // 1 = A
  ULONG bootDrive = 3;
  CodePage codePage;
  std::string semDir;
  std::optional<DATETIME> fixedClock;
  std::string beepLog;
};

// The state, loaded on first use.
LayerState& Layer();
// Reads the environment again (PlatReloadEnvironment).
void ReloadLayer();

// Joins a drive root and names below it into a host path.
std::string JoinHost(const std::string& root, const std::vector<std::string>& names);

// The drive (0 = A) whose root is the longest prefix of an absolute host
// path, and the names below that root; empty outside every drive. The
// caller holds the state's mutex.
std::optional<int> DriveHolding(const std::string& hostPath, std::vector<std::string>& below);

}  // namespace dos
