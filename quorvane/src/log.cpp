#include <quorvane/log.h>

#include "debugconsole.h"

#include <platform/crt.h>
#include <platform/dos.h>
#include <platform/pm.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <algorithm>
#include <cstring>

namespace {

constexpr int ModeOff = 0;
constexpr int ModeConsole = 2;

APIRET FileError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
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

// The lock's handle, which Close takes away while writers may be reading it.
std::atomic_ref<unsigned long> LockOf(C_LOG& log) { return std::atomic_ref<unsigned long>(log.lock); }

// Takes the log's lock: its handle, or 0 when there is none (before Open,
// after Close, or closed while waiting). With a console, its own thread
// goes on answering what others send it meanwhile: the writer that holds
// the lock may be waiting for the console to take its line.
HMTX TakeLock(C_LOG& log) {
  HMTX lock = LockOf(log).load();
  if (!lock) return NULLHANDLE;
  APIRET rc;
  if (log.mode != ModeConsole) {
    rc = DosRequestMutexSem(lock, SEM_INDEFINITE_WAIT);
  } else {
    constexpr ULONG AnswerEveryMs = 10;
    QMSG message;
    // On another thread than the console's, WinPeekMsg finds no queue and does nothing.
    while ((rc = DosRequestMutexSem(lock, AnswerEveryMs)) == ERROR_TIMEOUT)
      WinPeekMsg(log.anchorBlock, &message, NULLHANDLE, 0, 0, PM_NOREMOVE);
  }
  if (rc != NO_ERROR) return NULLHANDLE;
  // Close took the lock away while this writer waited for it.
  if (LockOf(log).load() != lock) {
    DosReleaseMutexSem(lock);
    return NULLHANDLE;
  }
  return lock;
}

void ShowInConsole(C_LOG& log, const char* text) {
  if (log.mode == ModeConsole && log.console) WinSendMsg(log.console, quorvane::DC_TEXT, MPFROMP(const_cast<char*>(text)), nullptr);
}

// The log is a text file: each LF of the line goes out as CR LF, written
// straight to the binary stream under the log's own lock, which is
// cheaper than a translating stream that takes its own.
bool WriteTextLine(std::FILE* stream, const char* line, size_t length) {
  for (;;) {
    const char* end = static_cast<const char*>(std::memchr(line, '\n', length));
    size_t run = end ? static_cast<size_t>(end - line) : length;
    if (fwrite_unlocked(line, 1, run, stream) != run) return false;
    if (!end) return fflush_unlocked(stream) == 0;
    if (fwrite_unlocked("\r\n", 1, 2, stream) != 2) return false;
    line = end + 1;
    length -= run + 1;
  }
}

// Writes one rendered line (the prefix's room at its start, the message
// with its line end behind) to the file and the console, under the lock.
// An error when the file did not take it; the console says so the first
// time, as a stream keeps its error once it had one.
APIRET WriteLine(C_LOG& log, char* line, size_t length) {
  RenderPrefix(line);
  APIRET result = NO_ERROR;
  if (log.stream) {
    bool failedBefore = std::ferror(log.stream);
    if (!WriteTextLine(log.stream, line, length)) {
      result = FileError(errno);
      if (!failedBefore) {
        char report[300];
        std::snprintf(report, sizeof report, "Cannot write the log file %s: %s\n", log.fileName, std::strerror(errno));
        ShowInConsole(log, report);
      }
    }
  }
  // The file's own prefix, so that the console shows the file's lines even
  // when the clock moved on meanwhile.
  char prefix[PrefixLength + 1];
  std::memcpy(prefix, line, PrefixLength);
  prefix[PrefixLength] = '\0';
  ShowInConsole(log, prefix);
  ShowInConsole(log, line + PrefixLength);
  return result;
}

// Renders a message behind the room for the prefix and ends it with a line
// end; the length of the whole line.
size_t RenderLine(char* line, const char* format, va_list arguments) {
  char* message = line + PrefixLength;
  int rendered = std::vsnprintf(message, C_LOG::MESSAGE_MAX, format, arguments);
  size_t length = rendered < 0 ? 0 : std::min<size_t>(static_cast<size_t>(rendered), C_LOG::MESSAGE_MAX - 1);
  message[length] = '\n';
  message[length + 1] = '\0';
  return PrefixLength + length + 1;
}

}  // namespace

C_LOG::C_LOG(const char* name, int logMode, unsigned long hab)
    : stream(nullptr), mode(logMode), console(0), lock(0), anchorBlock(hab), consoleEditor(nullptr) {
  std::snprintf(fileName, sizeof fileName, "%s", name ? name : "");
}

unsigned long C_LOG::Open() {
  HMTX created = NULLHANDLE;
  // Waiting for a mutex and owning it are one step: two writers never hold it at once.
  if (DosCreateMutexSem(nullptr, &created, 0, FALSE) == NO_ERROR) LockOf(*this).store(created);
  APIRET deleted = DosForceDelete(fileName);
  if (mode == ModeOff) return deleted;

  // A new file only: a name planted again since the delete, as a link to
  // someone else's file, or a file the delete had to leave, is never
  // written through.
  stream = PlatFopen(fileName, "wbx");
  APIRET opened = stream ? NO_ERROR : FileError(errno);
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
  va_list arguments;
  va_start(arguments, format);
  size_t length = RenderLine(line, format, arguments);
  va_end(arguments);

  // Before Open and after Close there is no lock, and no file or console
  // either: the line goes nowhere.
  HMTX held = TakeLock(*this);
  if (!held) return NO_ERROR;
  APIRET written = WriteLine(*this, line, length);
  APIRET released = DosReleaseMutexSem(held);
  return written != NO_ERROR ? written : released;
}

namespace {

// Renders and writes "Log Closed" under a lock that is already held.
void WriteClosingLine(C_LOG& log, const char* format, ...) {
  char line[PrefixLength + C_LOG::MESSAGE_MAX + 1];
  va_list arguments;
  va_start(arguments, format);
  size_t length = RenderLine(line, format, arguments);
  va_end(arguments);
  WriteLine(log, line, length);
}

}  // namespace

unsigned long C_LOG::Close() {
  // The last line, the file and the console go under one hold of the lock,
  // so that no writer's line comes after "Log Closed"; writers that come
  // later, or that were waiting, find no lock and write nothing.
  HMTX held = mode != ModeOff ? TakeLock(*this) : NULLHANDLE;
  HMTX closing = LockOf(*this).exchange(0);
  HWND client = NULLHANDLE;
  if (held) {
    WriteClosingLine(*this, "%s", "Log Closed");
    if (stream) std::fclose(stream);
    stream = nullptr;
    client = console;
    console = 0;
    DosReleaseMutexSem(held);
  }
  if (client) WinDestroyWindow(WinQueryWindow(client, QW_PARENT));
  // Writers still waiting for the lock let it go as soon as they have it.
  APIRET closed;
  while ((closed = DosCloseMutexSem(closing)) == ERROR_SEM_BUSY) DosSleep(1);
  return closed;
}
