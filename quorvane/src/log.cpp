#include <quorvane/log.h>

#include "debugconsole.h"

#include <platform/crt.h>
#include <platform/dos.h>
#include <platform/pm.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace {

constexpr int ModeOff = 0;
constexpr int ModeConsole = 2;
constexpr size_t PrefixSize = 16;

APIRET OpenError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOSPC: return ERROR_DISK_FULL;
    default: return ERROR_GEN_FAILURE;
  }
}

void RenderPrefix(char* prefix) {
  DATETIME now{};
  DosGetDateTime(&now);
  std::snprintf(prefix, PrefixSize, "%02d:%02d:%02d->", now.minutes, now.seconds, now.hundredths);
}

}  // namespace

C_LOG::C_LOG(const char* name, int logMode, unsigned long hab)
    : stream(nullptr), mode(logMode), console(0), lock(0), anchorBlock(hab), consoleEditor(nullptr) {
  std::snprintf(fileName, sizeof fileName, "%s", name ? name : "");
}

unsigned long C_LOG::Open() {
  HMTX created = NULLHANDLE;
  // Waiting for a mutex and owning it are one step: two writers never hold it at once.
  if (DosCreateMutexSem(nullptr, &created, 0, FALSE) == NO_ERROR) lock = created;
  APIRET deleted = DosForceDelete(fileName);
  if (mode == ModeOff) return deleted;

  stream = PlatFopen(fileName, "w");
  APIRET opened = stream ? NO_ERROR : OpenError(errno);
  if (mode == ModeConsole) console = quorvane::OpenDebugConsole(this);
  APIRET written = Write("Log Open");
  return opened != NO_ERROR ? opened : written;
}

unsigned long C_LOG::Write(const char* format, ...) {
  if (mode == ModeOff) return NO_ERROR;
  // Before Open and after Close there is no lock, and no file or console
  // either: the line goes nowhere.
  HMTX held = lock;
  if (held) DosRequestMutexSem(held, SEM_INDEFINITE_WAIT);

  char message[MESSAGE_MAX + 1] = {};  // room for the console's line end
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, MESSAGE_MAX, format, arguments);
  va_end(arguments);
  char prefix[PrefixSize];
  RenderPrefix(prefix);
  if (stream) {
    std::fputs(prefix, stream);
    std::fputs(message, stream);
    std::fputc('\n', stream);
    std::fflush(stream);
  }
  if (mode == ModeConsole && console) {
    // The file's own prefix, so that the console shows the file's lines even
    // when the clock moved on meanwhile.
    WinSendMsg(console, quorvane::DC_TEXT, MPFROMP(prefix), nullptr);
    std::strcat(message, "\n");
    WinSendMsg(console, quorvane::DC_TEXT, MPFROMP(message), nullptr);
  }
  return held ? DosReleaseMutexSem(held) : NO_ERROR;
}

unsigned long C_LOG::Close() {
  if (mode != ModeOff) {
    Write("Log Closed");
    HMTX held = lock;
    if (held) DosRequestMutexSem(held, SEM_INDEFINITE_WAIT);
    if (stream) std::fclose(stream);
    stream = nullptr;
    HWND client = console;
    console = 0;
    if (held) DosReleaseMutexSem(held);
    if (client) WinDestroyWindow(WinQueryWindow(client, QW_PARENT));
  }
  HMTX closing = lock;
  lock = 0;
  return DosCloseMutexSem(closing);
}
