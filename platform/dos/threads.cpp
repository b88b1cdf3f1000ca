// Threads of the Control Program on POSIX threads: ids, waiting for a thread
// to end, killing one, priorities and the information blocks.
#include "threads.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>

namespace dos {
namespace {

constexpr ULONG kRegularPriority = PRTYC_REGULAR << 8;

struct ThreadRecord {
  TIB2* tib2 = nullptr;  // null until the thread runs
  ULONG priority = kRegularPriority;
  std::atomic<bool>* killed = nullptr;  // the thread's flag, once it runs
  std::function<void()> wake;           // while it waits in the layer
  bool killedBeforeStart = false;

  void SetPriority(ULONG value) {
    priority = value;
    if (tib2) tib2->tib2_ulpri = value;
  }
};

struct Registry {
  std::mutex m;  // guards everything here and the TIB2 of every thread
  std::condition_variable ended;
  std::map<TID, ThreadRecord> alive;
  TID next = 2;
  ULONG endings = 0;  // counts the ends, so that a wait for any thread sees one
  TID lastEnded = 0;
};

// Never destroyed: threads that end while the process exits still report.
Registry& Threads() {
  static Registry* registry = new Registry;
  return *registry;
}

// The stack's bounds for the TIB.
void DescribeStack(TIB& tib) {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
  void* low = nullptr;
  size_t size = 0;
  if (pthread_attr_getstack(&attr, &low, &size) == 0) {
    tib.tib_pstack = low;
    tib.tib_pstacklimit = static_cast<char*>(low) + size;
  }
  pthread_attr_destroy(&attr);
}

// The calling thread's blocks; its end is recorded when the thread's storage
// goes, however the thread ended.
struct ThisThread {
  TIB tib{};
  TIB2 tib2{};
  std::atomic<bool> killed{false};

  ~ThisThread() {
    if (tib2.tib2_ultid == 0) return;
    Registry& r = Threads();
    std::lock_guard lock(r.m);
    r.alive.erase(tib2.tib2_ultid);
    ++r.endings;
    r.lastEnded = tib2.tib2_ultid;
    r.ended.notify_all();
  }

  // The caller holds the registry's lock.
  void Register(TID tid) {
    ThreadRecord& record = Threads().alive[tid];
    record.tib2 = &tib2;
    record.killed = &killed;
    killed = record.killedBeforeStart;
    tib2.tib2_ultid = tid;
    tib2.tib2_ulpri = record.priority;
    tib.tib_ordinal = tid;
    tib.tib_ptib2 = &tib2;
  }
};

thread_local ThisThread self;

TID Register() {
  if (self.tib2.tib2_ultid != 0) return self.tib2.tib2_ultid;
  Registry& r = Threads();
  std::lock_guard lock(r.m);
  self.Register(getpid() == gettid() ? 1 : r.next++);
  return self.tib2.tib2_ultid;
}

struct Start {
  std::function<void()> body;
  TID tid;
};

void* RunThread(void* p) {
  Start* start = static_cast<Start*>(p);
  {
    std::lock_guard lock(Threads().m);
    self.Register(start->tid);
  }
  std::function<void()> body = std::move(start->body);
  delete start;
  if (!self.killed) body();
  return nullptr;
}

}  // namespace

TID CurrentThreadId() { return Register(); }

KillableWait::KillableWait(std::function<void()> wake) {
  TID tid = Register();
  std::lock_guard lock(Threads().m);
  Threads().alive[tid].wake = std::move(wake);
}

KillableWait::~KillableWait() {
  std::lock_guard lock(Threads().m);
  Threads().alive[self.tib2.tib2_ultid].wake = nullptr;
}

bool KillableWait::Killed() { return self.killed; }

void KillableWait::EndIfKilled() {
  if (self.killed) pthread_exit(nullptr);
}

TIB* CurrentThreadBlock() {
  Register();
  if (!self.tib.tib_pstack) DescribeStack(self.tib);
  return &self.tib;
}

bool StartThread(std::function<void()> body, size_t stackSize, TID& tid) {
  Register();
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  size_t defaultSize = 0;
  pthread_attr_getstacksize(&attr, &defaultSize);
  // Stacks were counted in a few KiB on the original system; here a thread
  // that calls into the window system or the fonts needs the default's room.
  bool ok = (stackSize <= defaultSize || pthread_attr_setstacksize(&attr, stackSize) == 0) &&
            pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED) == 0;
  auto* start = new (std::nothrow) Start{std::move(body), 0};
  ok = ok && start;
  if (ok) {
    Registry& r = Threads();
    std::lock_guard lock(r.m);
    start->tid = r.next;
    pthread_t thread;
    ok = pthread_create(&thread, &attr, RunThread, start) == 0;
    // Known from here on, so that it can be waited for before it runs.
    if (ok) {
      r.alive[r.next];
      tid = r.next++;
    }
  }
  pthread_attr_destroy(&attr);
  if (!ok) delete start;
  return ok;
}

}  // namespace dos

using namespace dos;

namespace {

ULONG ChangedPriority(ULONG priority, ULONG ulClass, LONG delta) {
  // A new class starts from level 0.
  LONG level = ulClass == PRTYC_NOCHANGE ? LONG(priority & 0xFF) : 0;
  ULONG newClass = ulClass == PRTYC_NOCHANGE ? priority >> 8 : ulClass;
  return newClass << 8 | ULONG(std::clamp<LONG>(level + delta, 0, 31));
}

// Ends the calling thread, killed while it waited on the table's condition.
[[noreturn]] void EndKilled(std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  pthread_exit(nullptr);
}

}  // namespace

extern "C" {

APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONGPTR param, ULONG flag, ULONG cbStack) {
  if (!ptid || !pfn || (flag & ~ULONG(STACK_COMMITTED)) != 0) return ERROR_INVALID_PARAMETER;
  return StartThread([pfn, param] { pfn(param); }, cbStack, *ptid) ? NO_ERROR : ERROR_NOT_ENOUGH_MEMORY;
}

APIRET DosWaitThread(PTID ptid, ULONG option) {
  if (!ptid || option > DCWW_NOWAIT) return ERROR_INVALID_PARAMETER;
  TID me = Register();
  TID tid = *ptid;
  Registry& r = Threads();
  std::unique_lock lock(r.m);
  if (tid == 0) {
    auto others = [&] {
      return std::any_of(r.alive.begin(), r.alive.end(),
                         [&](const auto& entry) { return entry.first != me && entry.first != 1; });
    };
    if (!others()) return ERROR_INVALID_THREADID;
    if (option == DCWW_NOWAIT) return ERROR_THREAD_NOT_TERMINATED;
    ULONG endings = r.endings;
    r.ended.wait(lock, [&] { return r.endings != endings || self.killed; });
    if (self.killed) EndKilled(lock);
    *ptid = r.lastEnded;
    return NO_ERROR;
  }
  if (tid == me || tid == 1 || tid >= r.next) return ERROR_INVALID_THREADID;
  if (r.alive.count(tid) && option == DCWW_NOWAIT) return ERROR_THREAD_NOT_TERMINATED;
  r.ended.wait(lock, [&] { return r.alive.count(tid) == 0 || self.killed; });
  if (self.killed) EndKilled(lock);
  return NO_ERROR;
}

APIRET DosKillThread(TID tid) {
  TID me = Register();
  Registry& r = Threads();
  std::lock_guard lock(r.m);
  auto it = r.alive.find(tid);
  if (tid == me || tid == 1 || it == r.alive.end()) return ERROR_INVALID_THREADID;
  // The thread is still in the table, so its flag is still there. A thread
  // that has not run yet is killed as it starts.
  ThreadRecord& victim = it->second;
  if (victim.killed) *victim.killed = true;
  else victim.killedBeforeStart = true;
  if (victim.wake) victim.wake();
  // A thread waiting for another waits on the table's own condition.
  r.ended.notify_all();
  return NO_ERROR;
}

VOID DosExit(ULONG action, ULONG result) {
  if (action == EXIT_PROCESS || (action == EXIT_THREAD && Register() == 1)) exit(int(result));
  if (action == EXIT_THREAD) pthread_exit(nullptr);
}

APIRET DosSetPriority(ULONG scope, ULONG ulClass, LONG delta, ULONG id) {
  if (scope > PRTYS_THREAD) return ERROR_INVALID_SCOPE;
  if (ulClass > PRTYC_FOREGROUNDSERVER) return ERROR_INVALID_PCLASS;
  if (delta < PRTYD_MINIMUM || delta > PRTYD_MAXIMUM) return ERROR_INVALID_PDELTA;
  TID me = Register();
  Registry& r = Threads();
  std::lock_guard lock(r.m);
  if (scope == PRTYS_THREAD) {
    auto it = r.alive.find(id == 0 ? me : id);
    if (it == r.alive.end()) return ERROR_INVALID_THREADID;
    it->second.SetPriority(ChangedPriority(it->second.priority, ulClass, delta));
    return NO_ERROR;
  }
  // The process's children keep their own priorities.
  if (id != 0 && id != ULONG(getpid())) return ERROR_INVALID_PROCID;
  for (auto& [tid, record] : r.alive)
    record.SetPriority(ChangedPriority(record.priority, ulClass, delta));
  return NO_ERROR;
}

}  // extern "C"
