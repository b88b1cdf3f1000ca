// orbitane-view: shows a help library in the help window, opened where the
// library begins, until the window is closed.
#define INCL_WIN
#define INCL_DOS
#include <os2.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kProgram = "orbitane-view";
constexpr const char* kTitle = "Orbitane Help";

HMQ queue = NULLHANDLE;
PFNWP frameProc = nullptr;

// The program lives as long as the help window.
MRESULT EXPENTRY HelpFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_DESTROY) WinPostQueueMsg(queue, WM_QUIT, nullptr, nullptr);
  return frameProc(hwnd, msg, mp1, mp2);
}

// The library as an OS/2 path. A host path (as the desktop's menu passes
// it) is named through the drive that holds it; a bare name is the current
// directory's file, as it is for any program given a file.
bool LibraryPath(const std::string& argument, std::string& os2) {
  if (argument.front() == '/') {
    char path[4096];  // as long as a host path may be
    if (PlatOs2Path(argument.c_str(), path, sizeof path) != NO_ERROR) return false;
    os2 = path;
  } else {
    os2 = argument.find_first_of("\\/:") == std::string::npos ? ".\\" + argument : argument;
  }
  return true;
}

bool FileExists(const std::string& os2) {
  FILESTATUS3 status;
  return DosQueryPathInfo(os2.c_str(), FIL_STANDARD, &status, sizeof status) == NO_ERROR;
}

// The box the person sees, and the line a script sees.
void Complain(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str());
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), kTitle, 0, MB_OK | MB_ERROR);
}

// Shows the library; the help manager has already told the person what
// went wrong, the script is told here.
bool Show(HWND help, const std::string& library) {
  ULONG result = LONGFROMMR(WinSendMsg(help, HM_HELP_CONTENTS, nullptr, nullptr));
  if (result == 0) return true;
  const char* why = result == HMERR_PANEL_NOT_FOUND ? "has no panels"
                    : FileExists(library)           ? "is not a help library"
                                                    : "was not found";
  std::fprintf(stderr, "%s: %s %s\n", kProgram, library.c_str(), why);
  return false;
}

int View(HAB hab, const std::string& argument) {
  std::string library;
  if (!LibraryPath(argument, library)) {
    Complain(argument + " is on no drive of this system, so it cannot be opened.");
    return 1;
  }
  HELPINIT init = {};
  init.cb = sizeof init;
  init.pszHelpWindowTitle = const_cast<PSZ>(kTitle);
  init.pszHelpLibraryName = const_cast<PSZ>(library.c_str());
  HWND help = WinCreateHelpInstance(hab, &init);
  if (!help) {
    Complain("The help manager could not be started.");
    return 1;
  }
  bool shown = Show(help, library);
  if (shown) {
    // The help window is the one just activated.
    frameProc = WinSubclassWindow(WinQueryActiveWindow(HWND_DESKTOP), HelpFrameProc);
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  }
  WinDestroyHelpInstance(help);
  return shown ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: %s LIBRARY\n", kProgram);
    return 2;
  }
  HAB hab = WinInitialize(0);
  queue = WinCreateMsgQueue(hab, 0);
  int status = View(hab, argv[1]);
  WinDestroyMsgQueue(queue);
  WinTerminate(hab);
  return status;
}
