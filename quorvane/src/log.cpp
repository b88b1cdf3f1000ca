#include <quorvane/log.h>

#include "debugconsole.h"

#include <platform/crt.h>
#include <platform/dos.h>
#include <platform/pm.h>

#include <cerrno>
#include <cstdarg>
#include <algorithm>
#include <cstring>

namespace {

constexpr int ModeOff = 0;
constexpr int ModeConsole = 2;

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

// "MM:SS:hh->" from the time's minutes, seconds and hundredths, without a NUL.
constexpr size_t PrefixLength = 10;

void RenderPrefix(char* prefix) {
  DATETIME now{};
  DosGetDateTime(&now);
  const int parts[3] = {now.minutes, now.seconds, now.hundredths};
  for (int i = 0; i < 3; ++i) {
    prefix[3 * i] = static_cast<char>('0' + parts[i] / 10 % 10);
    prefix[3 * i + 1] = static_cast<char>('0' + parts[i] % 10);
    prefix[3 * i + 2] = ':';
  }
  prefix[8] = '-';
  prefix[9] = '>';
}

// Takes the lock. With a console, its own thread goes on answering what
// others send it meanwhile: the writer that holds the lock may be waiting
// for the console to take its line.
void TakeLock(HMTX lock, int mode, HAB consoleThread) {
  if (mode != ModeConsole) {
    DosRequestMutexSem(lock, SEM_INDEFINITE_WAIT);
    return;
  }
  constexpr ULONG AnswerEveryMs = 10;
  QMSG message;
  // On another thread than the console's, WinPeekMsg finds no queue and does nothing.
  while (DosRequestMutexSem(lock, AnswerEveryMs) == ERROR_TIMEOUT)
    WinPeekMsg(consoleThread, &message, NULLHANDLE, 0, 0, PM_NOREMOVE);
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
  // One buffer for the whole line: the prefix, the message, the line end.
  // The message is the caller's alone and is rendered before the lock is
  // taken; the time is read under it, so that the file's lines keep their order.
  char line[PrefixLength + MESSAGE_MAX + 1];
  char* message = line + PrefixLength;
  va_list arguments;
  va_start(arguments, format);
  int rendered = std::vsnprintf(message, MESSAGE_MAX, format, arguments);
  va_end(arguments);
  size_t length = rendered < 0 ? 0 : std::min<size_t>(static_cast<size_t>(rendered), MESSAGE_MAX - 1);
  message[length] = '\n';
  message[length + 1] = '\0';

  // Before Open and after Close there is no lock, and no file or console
  // either: the line goes nowhere.
  HMTX held = lock;
  if (held) TakeLock(held, mode, anchorBlock);
  RenderPrefix(line);
  if (stream) {
    std::fwrite(line, 1, PrefixLength + length + 1, stream);
    std::fflush(stream);
  }
  if (mode == ModeConsole && console) {
    // The file's own prefix, so that the console shows the file's lines even
    // when the clock moved on meanwhile.
    char prefix[PrefixLength + 1];
    std::memcpy(prefix, line, PrefixLength);
    prefix[PrefixLength] = '\0';
    WinSendMsg(console, quorvane::DC_TEXT, MPFROMP(prefix), nullptr);
    WinSendMsg(console, quorvane::DC_TEXT, MPFROMP(message), nullptr);
  }
  return held ? DosReleaseMutexSem(held) : NO_ERROR;
}

unsigned long C_LOG::Close() {
  if (mode != ModeOff) {
    Write("Log Closed");
    HMTX held = lock;
    if (held) TakeLock(held, mode, anchorBlock);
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
