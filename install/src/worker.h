#pragma once
// The installation run: from the source directory on the medium to the
// unpacked suite in the target directory, on a thread of its own.
#include "manifest.h"

#include <platform/pm.h>

#include <string>
#include <vector>

// What a run installs, copied from the dialog as the run starts: the run
// never reads what the dialog's thread owns and may free.
struct RunPlan {
  struct Application {
    std::string name;
    std::string disk;
  };
  std::string source;
  std::string target;
  std::vector<Application> applications;  // the selected ones, in the container's order
};

// The thread's procedure: enters the plan's target, unpacks the base
// programs and tools, makes the desktop objects, installs each application
// of the plan and offers the CONFIG.SYS change; posts WM_RUNENDED to the
// dialog as it ends.
void InstallThread(HWND dialog, RunPlan plan);

// 1 when the application was installed, 0 when its disk prompt was
// cancelled, -1 when it failed (reported in the status field and the log).
// What it writes goes into the record.
int InstallApplication(HWND dialog, const char* source, const char* target, const char* application,
                       const char* disk, Manifest& record);

// 0 when the disk marker <disk>.dsk is in the source directory, else the
// result of the last test for it once the person chose Cancel.
APIRET PromptForDisk(HWND dialog, const char* source, const char* disk);
