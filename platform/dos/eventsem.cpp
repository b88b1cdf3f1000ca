// Event semaphores, inside the process. A name makes an event findable by
// DosOpenEventSem within the process; events are not shared with others.
#include "eventsem.h"

#include "deadline.h"
#include "semname.h"
#include "threads.h"

using namespace dos;

namespace dos {

// Built on the first call, so other static initialisers, such as the reference below, get a table
// that already exists.
HandleTable<EventSem>& Events() {
  static HandleTable<EventSem> events;
  return events;
}

AnyPost& Posts() {
  static AnyPost posts;
  return posts;
}

// The count rises under any.m, so a wait that compares its noted count under the same mutex cannot
// miss a post that comes just before it sleeps.
void CountPost() {
  AnyPost& any = Posts();
  std::lock_guard lock(any.m);
  ++any.posts;
  any.cv.notify_all();
}

}  // namespace dos

namespace {

HandleTable<EventSem>& events = Events();

}  // namespace

extern "C" {

APIRET DosCreateEventSem(PCSZ name, HEV* phev, ULONG /*flAttr*/, BOOL32 fState) {
  if (!phev) return ERROR_INVALID_PARAMETER;
  auto sem = std::make_shared<EventSem>();
  if (name)
    if (APIRET rc = NormalSemName(name, sem->name)) return rc;
  // An event created as posted starts at 1: waits pass at once, and the first DosPostEventSem
  // returns ERROR_ALREADY_POSTED.
  sem->postCount = fState ? 1 : 0;
  // Held from the search through Add, so two threads creating the same name cannot both find it
  // free.
  std::lock_guard lock(events.lock);
  for (const auto& [h, other] : events.items)
    if (!sem->name.empty() && other->name == sem->name) return ERROR_DUPLICATE_NAME;
  *phev = events.Add(std::move(sem));
  return NO_ERROR;
}

APIRET DosOpenEventSem(PCSZ name, HEV* phev) {
  if (!phev) return ERROR_INVALID_PARAMETER;
  std::string normal;
  if (name)
    if (APIRET rc = NormalSemName(name, normal)) return rc;
  std::lock_guard lock(events.lock);
  for (auto& [h, sem] : events.items) {
    // Without a name, *phev is input: the handle to open once more.
    if (name ? sem->name != normal : h != *phev) continue;
    ++sem->opens;
    *phev = h;
    return NO_ERROR;
  }
  return name ? ERROR_SEM_NOT_FOUND : ERROR_INVALID_HANDLE;
}

APIRET DosPostEventSem(HEV hev) {
  auto sem = events.Get(hev);
  if (!sem) return ERROR_INVALID_HANDLE;
  bool already;
  {
    std::lock_guard lock(sem->m);
    already = sem->postCount > 0;
    ++sem->postCount;
    sem->cv.notify_all();
  }
  // Comes after postCount has risen, so a woken wait for several events finds this one posted, and
  // after sem->m is released, so the two mutexes are not nested.
  CountPost();
  return already ? ERROR_ALREADY_POSTED : NO_ERROR;
}

APIRET DosResetEventSem(HEV hev, ULONG* postCount) {
  auto sem = events.Get(hev);
  if (!sem || !postCount) return sem ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE;
  std::lock_guard lock(sem->m);
  *postCount = sem->postCount;
  // The count is stored before this test. After three posts a reset yields 3, and the next yields
  // 0 with ERROR_ALREADY_RESET.
  if (sem->postCount == 0) return ERROR_ALREADY_RESET;
  sem->postCount = 0;
  return NO_ERROR;
}

APIRET DosWaitEventSem(HEV hev, ULONG timeoutMs) {
  auto sem = events.Get(hev);
  if (!sem) return ERROR_INVALID_HANDLE;
  KillableWait wait([&sem] {
    std::lock_guard lock(sem->m);
    sem->cv.notify_all();
  });
  // Waiting leaves postCount alone, so the event stays posted for later waits until
  // DosResetEventSem clears it.
  auto posted = [&] { return sem->postCount > 0 || KillableWait::Killed(); };
  std::unique_lock lock(sem->m);
  bool inTime = true;
  if (timeoutMs == SEM_INDEFINITE_WAIT)
    sem->cv.wait(lock, posted);
  else
    inTime = sem->cv.wait_until(lock, Deadline(timeoutMs), posted);
  lock.unlock();
  wait.EndIfKilled();
  return inTime ? NO_ERROR : ERROR_TIMEOUT;
}

APIRET DosQueryEventSem(HEV hev, ULONG* postCount) {
  auto sem = events.Get(hev);
  if (!sem || !postCount) return sem ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE;
  std::lock_guard lock(sem->m);
  *postCount = sem->postCount;
  return NO_ERROR;
}

APIRET DosCloseEventSem(HEV hev) {
  std::lock_guard lock(events.lock);
  auto it = events.items.find(hev);
  if (it == events.items.end()) return ERROR_INVALID_HANDLE;
  if (--it->second->opens == 0) {
    events.items.erase(it);
    // Counted like a post so that waits for several events look at their handles again. This takes
    // Posts().m under events.lock; code that needs both must keep that order.
    CountPost();
  }
  return NO_ERROR;
}

}  // extern "C"
