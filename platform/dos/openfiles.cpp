// Open files: DosOpen and the calls on its handles, on host descriptors.
#include "pathmap.h"
#include "sharing.h"

#include <platform/dosprocess.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

using namespace dos;

namespace {

constexpr ULONG kKnownOpenFlags = 0x00F3;
// Access, share mode, inheritance, locality, cache, errors, write-through.
constexpr ULONG kKnownModes = 0x73F3;

APIRET HandleError(int fd, int error) {
  // A descriptor that exists but was not opened for the transfer.
  if (error == EBADF && fcntl(fd, F_GETFD) != -1) return ERROR_ACCESS_DENIED;
  return FromErrno(error);
}

int HostOpenFlags(ULONG mode) {
  int flags = O_RDONLY;
  if ((mode & 0x7) == OPEN_ACCESS_WRITEONLY) flags = O_WRONLY;
  if ((mode & 0x7) == OPEN_ACCESS_READWRITE) flags = O_RDWR;
  if (mode & OPEN_FLAGS_NOINHERIT) flags |= O_CLOEXEC;
  if (mode & OPEN_FLAGS_WRITE_THROUGH) flags |= O_DSYNC;
  return flags;
}

// write, with a broken pipe answered as an error instead of the signal that
// would end the process.
ssize_t WriteWithoutSigpipe(int fd, const void* data, size_t size) {
  sigset_t pipe, old;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  ssize_t n = write(fd, data, size);
  int error = errno;
  if (n < 0 && error == EPIPE && !sigismember(&old, SIGPIPE)) {
    // The signal is pending for this thread now: take it back.
    struct timespec none = {0, 0};
    sigtimedwait(&pipe, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return n;
}

APIRET Seek(HFILE hFile, LONGLONG ib, ULONG method, LONGLONG& at) {
  if (method > FILE_END) return ERROR_INVALID_FUNCTION;
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
  struct stat st;
  if (fstat(int(hFile), &st) != 0) return ERROR_INVALID_HANDLE;
  if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode)) return ERROR_SEEK_ON_DEVICE;
  off_t base = whence == SEEK_SET ? 0 : whence == SEEK_END ? st.st_size : lseek(int(hFile), 0, SEEK_CUR);
  if (base + ib < 0) return ERROR_NEGATIVE_SEEK;
  at = lseek(int(hFile), ib, whence);
  return at < 0 ? FromErrno(errno) : NO_ERROR;
}

}  // namespace

extern "C" {

APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute,
               ULONG fsOpenFlags, ULONG fsOpenMode, PVOID peaop2) {
  ULONG ifExists = fsOpenFlags & 0x0F, ifNew = fsOpenFlags & 0xF0, share = fsOpenMode & 0x70;
  if (!pszFileName || !phf || !pulAction || peaop2 || (fsOpenFlags & ~kKnownOpenFlags) || ifExists > 2 ||
      ifNew > OPEN_ACTION_CREATE_IF_NEW || (fsOpenMode & ~kKnownModes) || (fsOpenMode & 0x7) > 2 ||
      share < OPEN_SHARE_DENYREADWRITE || (fsOpenFlags == 0))
    return ERROR_INVALID_PARAMETER;
  TranslatedPath path;
  if (APIRET rc = TranslatePath(pszFileName, path)) return rc;
  std::string host = path.Host();
  int flags = HostOpenFlags(fsOpenMode);
  ULONG action = FILE_EXISTED;
  struct stat st;
  bool exists = stat(host.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
  if (exists && ifExists == OPEN_ACTION_FAIL_IF_EXISTS) return ERROR_OPEN_FAILED;
  if (!exists && ifNew == OPEN_ACTION_FAIL_IF_NEW) return path.parentExists ? ERROR_OPEN_FAILED : ERROR_PATH_NOT_FOUND;
  bool truncates = exists && ifExists == OPEN_ACTION_REPLACE_IF_EXISTS;
  mode_t mode = (ulAttribute & FILE_READONLY) ? 0444 : 0666;
  int fd = exists ? open(host.c_str(), flags) : open(host.c_str(), flags | O_CREAT | O_EXCL, mode);
  if (fd < 0) return FromErrno(errno, &path);
  if (APIRET rc = ClaimSharing(fd, fsOpenMode)) {
    close(fd);
    return rc;
  }
  if (truncates || !exists) {
    // A handle that only reads sets the size through the name.
    bool writable = (flags & O_ACCMODE) != O_RDONLY;
    if ((writable ? ftruncate(fd, off_t(cbFile)) : truncate(host.c_str(), off_t(cbFile))) != 0) {
      APIRET rc = FromErrno(errno);
      close(fd);
      if (!exists) unlink(host.c_str());
      return rc;
    }
    action = exists ? FILE_TRUNCATED : FILE_CREATED;
  }
  *phf = HFILE(fd);
  *pulAction = action;
  return NO_ERROR;
}

APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual) {
  if (!pcbActual || (!pBuffer && cbRead)) return ERROR_INVALID_PARAMETER;
  ssize_t n;
  while ((n = read(int(hFile), pBuffer, cbRead)) < 0)
    if (errno != EINTR) return HandleError(int(hFile), errno);
  *pcbActual = ULONG(n);
  return NO_ERROR;
}

APIRET DosWrite(HFILE hFile, const VOID* pBuffer, ULONG cbWrite, PULONG pcbActual) {
  if (!pcbActual || (!pBuffer && cbWrite)) return ERROR_INVALID_PARAMETER;
  const char* data = static_cast<const char*>(pBuffer);
  ULONG done = 0;
  while (done < cbWrite) {
    ssize_t n = WriteWithoutSigpipe(int(hFile), data + done, cbWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == ENOSPC || errno == EDQUOT) && done > 0) break;
    if (n < 0) return HandleError(int(hFile), errno);
    done += ULONG(n);
  }
  *pcbActual = done;
  return NO_ERROR;
}

APIRET DosClose(HFILE hFile) { return close(int(hFile)) == 0 ? NO_ERROR : ERROR_INVALID_HANDLE; }

APIRET DosSetFilePtrL(HFILE hFile, LONGLONG ib, ULONG method, PLONGLONG ibActual) {
  if (!ibActual) return ERROR_INVALID_PARAMETER;
  LONGLONG at = 0;
  if (APIRET rc = Seek(hFile, ib, method, at)) return rc;
  *ibActual = at;
  return NO_ERROR;
}

APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, PULONG ibActual) {
  if (!ibActual) return ERROR_INVALID_PARAMETER;
  LONGLONG at = 0;
  if (APIRET rc = Seek(hFile, ib, method, at)) return rc;
  *ibActual = ULONG(at);
  return at > 0xFFFFFFFFLL ? ERROR_INVALID_PARAMETER : NO_ERROR;
}

APIRET DosSetFileSize(HFILE hFile, ULONG cbSize) {
  return ftruncate(int(hFile), off_t(cbSize)) == 0 ? NO_ERROR : HandleError(int(hFile), errno);
}

APIRET DosResetBuffer(HFILE hFile) {
  if (hFile == 0xFFFF) {
    sync();
    return NO_ERROR;
  }
  // Pipes and terminals have nothing to write to a disk.
  return fsync(int(hFile)) == 0 || errno == EINVAL ? NO_ERROR : HandleError(int(hFile), errno);
}

APIRET DosDupHandle(HFILE hFile, PHFILE phfNew) {
  if (!phfNew) return ERROR_INVALID_PARAMETER;
  if (fcntl(int(hFile), F_GETFD) == -1) return ERROR_INVALID_HANDLE;
  int fd = *phfNew == HF_NEWHANDLE ? dup(int(hFile)) : dup2(int(hFile), int(*phfNew));
  if (fd < 0) return errno == EBADF ? ERROR_INVALID_TARGET_HANDLE : FromErrno(errno);
  *phfNew = HFILE(fd);
  return NO_ERROR;
}

APIRET DosCreatePipe(PHFILE phfRead, PHFILE phfWrite, ULONG cb) {
  if (!phfRead || !phfWrite) return ERROR_INVALID_PARAMETER;
  int fds[2];
  if (pipe(fds) != 0) return FromErrno(errno);
  // The size is only a wish: the system keeps at least a page.
  if (cb > 0) fcntl(fds[1], F_SETPIPE_SZ, int(cb));
  *phfRead = HFILE(fds[0]);
  *phfWrite = HFILE(fds[1]);
  return NO_ERROR;
}

}  // extern "C"
