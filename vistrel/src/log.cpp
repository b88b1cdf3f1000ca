#include <vistrel/log.h>
#include <vistrel/windowdebug.h>

#include <platform/crt.h>
#include <platform/dos.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

C_LOG::C_LOG(const char* fileName, int mode) : fileName{}, file(nullptr), logMode(mode), debugWindow(nullptr), logOpen(0) {
  std::strncpy(this->fileName, fileName, sizeof this->fileName - 1);
  if (mode != 2) return;
  // Without the console object the log goes on as a file log.
  debugWindow = new (std::nothrow) C_WINDOW_DEBUG;
  if (!debugWindow) return;
  debugWindow->Register("DebugConsole");
  debugWindow->WCF_SizingBorder();
  debugWindow->WCF_SysMenu();
  debugWindow->WCF_TaskList();
  debugWindow->WCF_ShellPosition();
  debugWindow->WCF_MinButton();
  debugWindow->WCF_MaxButton();
  debugWindow->WCF_TitleBar();
}

C_LOG::~C_LOG() {
  if (!debugWindow) return;
  if (debugWindow->ParentWindow()) WinDestroyWindow(debugWindow->ParentWindow());
  delete debugWindow;
}

void C_LOG::Open() {
  DosForceDelete(fileName);
  if (logMode == 0) return;
  // A new file only: a name planted again since the delete, as a link to
  // someone else's file, is never written through.
  file = PlatFopen(fileName, "wx");
  logOpen = 1;
  if (logMode == 2 && debugWindow) {
    debugWindow->Create(99999, "VISTREL Debugging Window");
    debugWindow->Show();
  }
  Write("Log Open");
}

void C_LOG::Close() {
  if (logMode == 0 || !logOpen) return;
  Write("Log Closed");
  if (file) std::fclose(file);
  file = nullptr;
  logOpen = 0;
  if (logMode == 2 && debugWindow) debugWindow->Hide();
}

void C_LOG::Write(const char* format, ...) {
  if (logMode == 0 || !logOpen) return;
  // At most 4094 characters, so that a line end still fits for the console.
  char message[4096];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message - 1, format, arguments);
  va_end(arguments);
  DATETIME now{};
  DosGetDateTime(&now);
  // The hour does not appear.
  char prefix[80];
  std::snprintf(prefix, sizeof prefix, "%02d:%02d:%02d->", now.minutes, now.seconds, now.hundredths);
  if (file) {
    std::fprintf(file, "%s%s\n", prefix, message);
    std::fflush(file);
  }
  if (logMode == 2 && debugWindow) {
    WinSendMsg(debugWindow->Window(), UM_ADD, prefix, nullptr);
    std::strcat(message, "\n");
    WinSendMsg(debugWindow->Window(), UM_ADD, message, nullptr);
  }
}
