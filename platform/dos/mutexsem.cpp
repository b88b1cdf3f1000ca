// Mutex semaphores. A named mutex is shared between processes through a lock
// file in the semaphore directory:
// - ownership is an flock on the file, which the kernel drops when the owner
//   dies;
// - the file's first byte says 'H' while an owner holds it, so the next owner
//   learns that the previous one died holding it;
// - every process that has the mutex open holds a shared OFD lock on that
//   byte, so the mutex "exists" exactly while some process has it open.
// Inside the process a mutex is owned by one thread at a time, recursively.
#include "deadline.h"
#include "handles.h"
#include "layer.h"
#include "mutexsem.h"
#include "semdir.h"
#include "semname.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <atomic>
#include <mutex>
#include <thread>

using namespace dos;

namespace {

struct MutexSem {
  std::string name;  // normal name; empty when unnamed
  int fd = -1;       // lock file of a named mutex
  ULONG opens = 1;
  // Held by the owning thread from the moment it takes the mutex (and, for a
  // named one, while it takes the lock file) until it lets it go. Waiting
  // for it is what a waiting thread does: no thread is woken that cannot
  // take it.
  std::timed_mutex held;
  std::atomic<std::thread::id> owner;
  ULONG count = 0;  // the owner's requests not yet released; the owner's alone
  // Threads on their way to held: one just woken by a release has not taken
  // it yet, but still needs the mutex and its lock file.
  std::atomic<ULONG> waiters = 0;
  bool closed = false;  // the last handle went (changed and read under held)
};

HandleTable<MutexSem> mutexes;

constexpr char kHeld = 'H';
constexpr char kFree = 'F';

bool PresenceLock(int fd, short type, int command) {
  struct flock fl{};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  int rc;
  do rc = fcntl(fd, command, &fl);
  while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool OpenedElsewhere(int fd) {
  struct flock fl{};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_len = 1;
  return fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

void WriteState(int fd, char state) {
  if (pwrite(fd, &state, 1, 0) != 1) {
    // The lock itself still works; only the dead-owner report is lost.
  }
}

std::shared_ptr<MutexSem> ByName(const std::string& normal, HMTX& handle) {
  for (auto& [h, sem] : mutexes.items)
    if (sem->name == normal) {
      handle = h;
      return sem;
    }
  return nullptr;
}

APIRET LockFile(int fd, ULONG timeoutMs, std::chrono::steady_clock::time_point deadline) {
  if (timeoutMs == SEM_INDEFINITE_WAIT) {
    while (flock(fd, LOCK_EX) != 0)
      if (errno != EINTR) return ERROR_GEN_FAILURE;
  } else {
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) return ERROR_GEN_FAILURE;
      if (std::chrono::steady_clock::now() >= deadline) return ERROR_TIMEOUT;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  char state = kFree;
  APIRET rc = (pread(fd, &state, 1, 0) == 1 && state == kHeld) ? ERROR_SEM_OWNER_DIED : NO_ERROR;
  WriteState(fd, kHeld);
  return rc;
}

// Waits for the mutex until the deadline. The wait is cut into slices on the
// system clock, whose timed lock every tool understands (race detectors
// included); the steady deadline decides when it ends, so that a clock set
// forward does not end it early.
bool Take(std::timed_mutex& held, ULONG timeoutMs, std::chrono::steady_clock::time_point deadline) {
  if (timeoutMs == SEM_INDEFINITE_WAIT) {
    held.lock();
    return true;
  }
  constexpr auto Slice = std::chrono::milliseconds(100);
  for (;;) {
    if (held.try_lock()) return true;
    auto left = deadline - std::chrono::steady_clock::now();
    if (left <= left.zero()) return false;
    if (held.try_lock_until(std::chrono::system_clock::now() + std::min<std::chrono::steady_clock::duration>(left, Slice)))
      return true;
  }
}

}  // namespace

namespace dos {

bool IsMutexSem(HMTX hmtx) { return mutexes.Get(hmtx) != nullptr; }

}  // namespace dos

extern "C" {

APIRET DosCreateMutexSem(PCSZ name, HMTX* phmtx, ULONG /*flAttr*/, BOOL32 fState) {
  // Named mutexes are always shared; unnamed ones are private to the process
  // whatever DC_SEM_SHARED says.
  if (!phmtx) return ERROR_INVALID_PARAMETER;
  auto sem = std::make_shared<MutexSem>();
  // Owned from the start: taken before the table's lock, which is never held
  // while waiting for a mutex, and let go again if it is not made after all.
  std::unique_lock owning(sem->held, std::defer_lock);
  if (fState) owning.lock();
  std::lock_guard lock(mutexes.lock);
  if (name) {
    if (APIRET rc = NormalSemName(name, sem->name)) return rc;
    HMTX existing;
    if (ByName(sem->name, existing)) return ERROR_DUPLICATE_NAME;
    int fd = OpenLockFile(Layer().semDir, sem->name, true);
    if (fd < 0) return errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
    // Exclusive for a moment: nobody else may have it open while it is made.
    bool unique = PresenceLock(fd, F_WRLCK, F_OFD_SETLK) && PresenceLock(fd, F_RDLCK, F_OFD_SETLK);
    if (!unique || (fState && flock(fd, LOCK_EX | LOCK_NB) != 0)) {
      close(fd);
      return ERROR_DUPLICATE_NAME;
    }
    WriteState(fd, fState ? kHeld : kFree);
    sem->fd = fd;
  }
  if (fState) {
    owning.release();
    sem->owner = std::this_thread::get_id();
    sem->count = 1;
  }
  *phmtx = mutexes.Add(std::move(sem));
  return NO_ERROR;
}

APIRET DosOpenMutexSem(PCSZ name, HMTX* phmtx) {
  if (!phmtx) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(mutexes.lock);
  if (!name) {
    auto it = mutexes.items.find(*phmtx);
    if (it == mutexes.items.end()) return ERROR_INVALID_HANDLE;
    ++it->second->opens;
    return NO_ERROR;
  }
  std::string normal;
  if (APIRET rc = NormalSemName(name, normal)) return rc;
  HMTX handle;
  if (auto sem = ByName(normal, handle)) {
    ++sem->opens;
    *phmtx = handle;
    return NO_ERROR;
  }
  int fd = OpenLockFile(Layer().semDir, normal, false);
  if (fd < 0) return ERROR_SEM_NOT_FOUND;
  if (!OpenedElsewhere(fd) || !PresenceLock(fd, F_RDLCK, F_OFD_SETLKW)) {
    close(fd);
    return ERROR_SEM_NOT_FOUND;
  }
  auto sem = std::make_shared<MutexSem>();
  sem->name = normal;
  sem->fd = fd;
  *phmtx = mutexes.Add(std::move(sem));
  return NO_ERROR;
}

APIRET DosRequestMutexSem(HMTX hmtx, ULONG timeoutMs) {
  auto sem = mutexes.Get(hmtx);
  if (!sem) return ERROR_INVALID_HANDLE;
  auto self = std::this_thread::get_id();
  if (sem->owner.load() == self) {
    ++sem->count;
    return NO_ERROR;
  }
  auto deadline = Deadline(timeoutMs);
  ++sem->waiters;
  bool taken = Take(sem->held, timeoutMs, deadline);
  --sem->waiters;
  if (!taken) return ERROR_TIMEOUT;
  if (sem->closed) {  // closed by another thread since the handle was looked up
    sem->held.unlock();
    return ERROR_INVALID_HANDLE;
  }
  APIRET rc = NO_ERROR;
  if (sem->fd >= 0) {
    rc = LockFile(sem->fd, timeoutMs, deadline);
    if (rc != NO_ERROR && rc != ERROR_SEM_OWNER_DIED) {
      sem->held.unlock();
      return rc;
    }
  }
  sem->owner = self;
  sem->count = 1;
  return rc;
}

APIRET DosReleaseMutexSem(HMTX hmtx) {
  auto sem = mutexes.Get(hmtx);
  if (!sem) return ERROR_INVALID_HANDLE;
  if (sem->owner.load() != std::this_thread::get_id() || sem->count == 0) return ERROR_NOT_OWNER;
  if (--sem->count > 0) return NO_ERROR;
  if (sem->fd >= 0) {
    WriteState(sem->fd, kFree);
    flock(sem->fd, LOCK_UN);
  }
  sem->owner = std::thread::id();
  sem->held.unlock();
  return NO_ERROR;
}

APIRET DosCloseMutexSem(HMTX hmtx) {
  std::lock_guard lock(mutexes.lock);
  auto it = mutexes.items.find(hmtx);
  if (it == mutexes.items.end()) return ERROR_INVALID_HANDLE;
  auto sem = it->second;
  if (sem->opens > 1) {
    --sem->opens;
    return NO_ERROR;
  }
  // Owned, being taken or waited for: busy.
  if (sem->owner.load() != std::thread::id() || sem->waiters > 0 || !sem->held.try_lock()) return ERROR_SEM_BUSY;
  sem->closed = true;
  if (sem->fd >= 0) close(sem->fd);
  sem->fd = -1;
  sem->held.unlock();
  mutexes.items.erase(it);
  return NO_ERROR;
}

}  // extern "C"
