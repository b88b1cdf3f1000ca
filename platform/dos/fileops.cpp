// Copying, moving, deleting files; creating and removing directories.
#include "eas.h"
#include "filecopy.h"
#include "layer.h"
#include "pathmap.h"
#include "textutil.h"

#include <platform/filereplacement.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

using namespace dos;

namespace {

// Inode numbers repeat across file systems, so the device must match too. Hard links to one file
// count as the same file.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The copy belongs to the caller, so as with cp it keeps the set-id bits
// only when that makes no one else's file run with the caller's rights or
// the caller's with someone else's.
mode_t CopyMode(const struct stat& source) {
  // Another user's 04755 file is copied as 0755; the caller's own, with the caller's group, stays
  // 04755.
  mode_t mode = source.st_mode & 07777;
  if (source.st_uid != geteuid() || source.st_gid != getegid()) mode &= ~mode_t(S_ISUID | S_ISGID);
  return mode;
}

// Writes the copy under a temporary name beside the target, so that an
// interrupted copy never leaves a half-written target behind.
APIRET CopyIntoPlace(const std::string& from, const struct stat& st, const std::string& to,
                     bool replace, const TranslatedPath& target) {
  // Opened before the temporary file exists, so an unreadable source fails without touching the
  // target's directory.
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return FromErrno(errno);
  platform::ReplaceOptions options;
  options.mode = CopyMode(st);
  options.keepOwner = false;
  // The attributes of a replaced target are dropped; the copy gets the source's through CopyEas.
  options.keepAttributes = false;
  // When false, Commit fails if a target has appeared since DosCopy looked, rather than
  // overwriting it.
  options.replaceExisting = replace;
  options.syncNewFile = false;
  platform::FileReplacement copy(to, options);
  // Each step runs only while rc is NO_ERROR, so the first failure is the one returned. Without a
  // successful Commit, the destructor of copy removes the temporary file.
  APIRET rc = copy.IsOpen() ? NO_ERROR : FromErrno(copy.Error(), &target);
  if (rc == NO_ERROR) rc = FromErrno(CopyFileData(in, copy.Descriptor()));
  // Works by path, so it must run before Commit, which renames the temporary file away.
  if (rc == NO_ERROR) rc = CopyEas(from, copy.TemporaryPath());
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  // Set after the data, because writing moves the modification time. The values come from the stat
  // taken before the source was read.
  if (rc == NO_ERROR && futimens(copy.Descriptor(), times) != 0) rc = FromErrno(errno);
  close(in);
  if (rc == NO_ERROR && !copy.Commit()) rc = FromErrno(copy.Error(), &target);
  return rc;
}

APIRET DeleteFile(PCSZ path) {
  if (!path) return ERROR_INVALID_PARAMETER;
  TranslatedPath target;
  if (APIRET rc = TranslatePath(path, target)) return rc;
  if (!target.exists) return target.NotFound();
  struct stat st;
  std::string host = target.Host();
  // lstat looks at a symbolic link itself, so the link is deleted and not the file it points to.
  if (lstat(host.c_str(), &st) != 0) return FromErrno(errno, &target);
  if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
  // unlink asks only for write permission on the directory, so a read-only file, say mode 0444,
  // has to be refused here.
  if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return ERROR_ACCESS_DENIED;
  return unlink(host.c_str()) == 0 ? NO_ERROR : FromErrno(errno, &target);
}

// Each drive has a current directory of its own, so all of them are compared, under the layer's
// mutex because other threads may change them.
bool IsSomeCurrentDirectory(const std::string& host) {
  LayerState& layer = Layer();
  std::lock_guard lock(layer.mutex);
  for (const auto& drive : layer.drives)
    if (drive && JoinHost(drive->root, drive->current) == host) return true;
  return false;
}

}  // namespace

extern "C" {

APIRET DosCopy(PCSZ from, PCSZ to, ULONG opt) {
  if (!from || !to) return ERROR_INVALID_PARAMETER;
  TranslatedPath source, target;
  if (APIRET rc = TranslatePath(from, source)) return rc;
  if (APIRET rc = TranslatePath(to, target)) return rc;
  if (!source.exists) return source.NotFound();
  std::string sourceHost = source.Host();
  struct stat st;
  // stat follows links, so copying a symbolic link copies the data of the file it leads to.
  if (stat(sourceHost.c_str(), &st) != 0) return FromErrno(errno, &source);
  if (!S_ISREG(st.st_mode)) return ERROR_ACCESS_DENIED;
  if (!target.parentExists) return ERROR_PATH_NOT_FOUND;
  std::string targetHost = target.Host();
  bool replace = false;
  if (target.exists) {
    struct stat existing;
    if (lstat(targetHost.c_str(), &existing) != 0) return FromErrno(errno, &target);
    bool file = S_ISREG(existing.st_mode) || S_ISLNK(existing.st_mode);
    // Tested before DCPY_EXISTING, so copying a file onto itself is ERROR_ACCESS_DENIED whatever
    // opt says.
    if (!file || SameFile(existing, st)) return ERROR_ACCESS_DENIED;
    if (!(opt & DCPY_EXISTING)) return ERROR_FILE_EXISTS;
    // The final rename needs no write permission on the file it replaces, so the read-only
    // attribute is checked here.
    if (S_ISREG(existing.st_mode) && !(existing.st_mode & S_IWUSR)) return ERROR_ACCESS_DENIED;
    replace = true;
  }
  return CopyIntoPlace(sourceHost, st, targetHost, replace, target);
}

APIRET DosMove(PCSZ from, PCSZ to) {
  if (!from || !to) return ERROR_INVALID_PARAMETER;
  TranslatedPath source, target;
  if (APIRET rc = TranslatePath(from, source)) return rc;
  if (APIRET rc = TranslatePath(to, target)) return rc;
  if (!source.exists) return source.NotFound();
  if (source.drive != target.drive) return ERROR_NOT_SAME_DEVICE;
  if (!target.parentExists) return ERROR_PATH_NOT_FOUND;
  // An empty name list stands for the root of a drive, which can be neither moved nor replaced.
  if (source.names.empty() || target.names.empty()) return ERROR_ACCESS_DENIED;
  std::string sourceHost = source.Host();
  if (target.exists) {
    struct stat a, b;
    if (lstat(sourceHost.c_str(), &a) != 0 || lstat(target.Host().c_str(), &b) != 0)
      return FromErrno(errno, &target);
    // An existing target is acceptable only when it is the source itself, as in moving "Readme" to
    // "README".
    if (!SameFile(a, b)) return ERROR_FILE_EXISTS;
    // The same file under another case: rename it to the name as typed.
    target.names.back() = Layer().codePage.ToHost(LastOs2Name(to));
    if (target.Host() == sourceHost) return NO_ERROR;
    return rename(sourceHost.c_str(), target.Host().c_str()) == 0 ? NO_ERROR : FromErrno(errno);
  }
  std::string targetHost = target.Host();
  // The kernel checks and renames in one step, so a target created since TranslatePath looked is
  // not overwritten.
  if (renameat2(AT_FDCWD, sourceHost.c_str(), AT_FDCWD, targetHost.c_str(), RENAME_NOREPLACE) == 0)
    return NO_ERROR;
  // EINVAL has two causes: a file system without RENAME_NOREPLACE, or a directory moved into
  // itself. The plain rename below tells them apart, since only the second fails with EINVAL
  // again.
  if (errno != EINVAL) return FromErrno(errno, &target);
  // Some file systems cannot refuse to replace; the target was missing above.
  if (rename(sourceHost.c_str(), targetHost.c_str()) == 0) return NO_ERROR;
  return errno == EINVAL ? ERROR_ACCESS_DENIED : FromErrno(errno, &target);  // EINVAL: into itself
}

APIRET DosDelete(PCSZ path) { return DeleteFile(path); }

// This layer never keeps recoverable copies of deleted files, so a forced
// delete is an ordinary one.
APIRET DosForceDelete(PCSZ path) { return DeleteFile(path); }

// eaop may be null, or an EAOP2 whose fpFEA2List is null; both create the directory without
// attributes.
APIRET DosCreateDir(PCSZ path, void* eaop) {
  if (!path) return ERROR_INVALID_PARAMETER;
  TranslatedPath target;
  if (APIRET rc = TranslatePath(path, target)) return rc;
  if (target.exists) return ERROR_FILE_EXISTS;
  if (!target.parentExists) return ERROR_PATH_NOT_FOUND;
  std::string host = target.Host();
  if (mkdir(host.c_str(), 0777) != 0) return FromErrno(errno, &target);
  auto* op = static_cast<EAOP2*>(eaop);
  if (op && op->fpFEA2List) {
    if (APIRET rc = SetEas(host, *op->fpFEA2List, op->oError)) {
      // Undoes the mkdir, so a call that fails over its attributes leaves no directory behind.
      rmdir(host.c_str());
      return rc;
    }
  }
  return NO_ERROR;
}

APIRET DosDeleteDir(PCSZ path) {
  if (!path) return ERROR_INVALID_PARAMETER;
  TranslatedPath target;
  if (APIRET rc = TranslatePath(path, target)) return rc;
  if (!target.exists) return ERROR_PATH_NOT_FOUND;
  std::string host = target.Host();
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return FromErrno(errno, &target);
  // Because of lstat, a symbolic link to a directory is not a directory here and is refused, as is
  // the root of a drive.
  if (!S_ISDIR(st.st_mode) || target.names.empty()) return ERROR_ACCESS_DENIED;
  // The host's rmdir would not object, and the drive would be left with a current directory that
  // no longer exists. A directory that still has entries is left to rmdir to refuse.
  if (IsSomeCurrentDirectory(host)) return ERROR_ACCESS_DENIED;
  return rmdir(host.c_str()) == 0 ? NO_ERROR : FromErrno(errno, &target);
}

}  // extern "C"
