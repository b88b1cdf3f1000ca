#pragma once
// The installer's process-wide state, set up by the main thread and read by
// the dialog and the installation run, and what they all use.
#include <platform/pm.h>

#include <atomic>
#include <string>
#include <thread>

class C_LOG;
class C_EDITOR;
class C_CONTAINER_PROD;

// From the installation thread to the dialog as the run ends.
constexpr ULONG WM_RUNENDED = WM_USER + 1;

// The title of every message box.
constexpr const char* kTitle = "Orbitane Install";

// The one installation run at a time: the Install button is disabled while
// it is under way, and Close asks whether to stop it.
struct InstallRun {
  std::thread thread;
  bool underWay = false;          // kept by the dialog's thread
  std::atomic<bool> stop{false};  // asked to stop; the run stops between steps
};

struct Installer {
  HAB anchorBlock = NULLHANDLE;
  HWND helpInstance = NULLHANDLE;
  char defaultSource[256] = {};
  char defaultTarget[256] = {};
  char bootDrive[2] = {};
  C_LOG* log = nullptr;
  C_CONTAINER_PROD* products = nullptr;
  C_EDITOR* statusEditor = nullptr;
  InstallRun run;
};

extern Installer installer;

// printf-style formatting into a string of any length.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A line (or part of one) into the dialog's status field, at its cursor.
void Status(const char* text);
