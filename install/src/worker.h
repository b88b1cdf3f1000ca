#pragma once
// The installation run: from the source directory on the medium to the
// unpacked suite in the target directory, on a thread of its own.
#include <platform/pm.h>

// The thread's procedure: reads both directories from the dialog, enters
// the target, unpacks the base programs and tools, makes the desktop
// objects, installs each selected application and offers the CONFIG.SYS
// change; posts WM_RUNENDED to the dialog as it ends.
void InstallThread(HWND dialog);

// 1 when the application was installed, 0 when its disk prompt was
// cancelled, -1 when it failed (reported in the status field and the log).
int InstallApplication(HWND dialog, const char* source, const char* target, const char* application,
                       const char* disk);

// 0 when the disk marker <disk>.dsk is in the source directory, else the
// result of the last test for it once the person chose Cancel.
APIRET PromptForDisk(HWND dialog, const char* source, const char* disk);
