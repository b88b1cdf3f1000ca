// Muxwait semaphores: lists of event semaphores waited for together.
#include "deadline.h"
#include "eventsem.h"
#include "mutexsem.h"
#include "semname.h"
#include "threads.h"

#include <algorithm>
#include <vector>

using namespace dos;

namespace {

constexpr ULONG kMaxRecords = 64;

struct MuxWait {
  std::string name;
  ULONG opens = 1;
  bool all = false;
  std::vector<SEMRECORD> records;
};

HandleTable<MuxWait> muxes;

// Whether the wait is over: every event posted, or one (its ulUser in
// *user). ERROR_INVALID_HANDLE when an event is gone.
APIRET Ready(const MuxWait& mux, bool& ready, ULONG& user) {
  ready = mux.all;
  user = 0;
  for (const SEMRECORD& record : mux.records) {
    auto sem = Events().Get(record.hsemCur);
    if (!sem) return ERROR_INVALID_HANDLE;
    std::lock_guard lock(sem->m);
    bool posted = sem->postCount > 0;
    if (mux.all && !posted) ready = false;
    if (!mux.all && posted && !ready) {
      ready = true;
      user = record.ulUser;
    }
  }
  return NO_ERROR;
}

}  // namespace

extern "C" {

APIRET DosCreateMuxWaitSem(PCSZ pszName, PHMUX phmux, ULONG cSemRec, PSEMRECORD pSemRec, ULONG flAttr) {
  ULONG kind = flAttr & (DCMW_WAIT_ANY | DCMW_WAIT_ALL);
  if (!phmux || (cSemRec && !pSemRec) || (kind != DCMW_WAIT_ANY && kind != DCMW_WAIT_ALL) ||
      (flAttr & ~ULONG(DCMW_WAIT_ANY | DCMW_WAIT_ALL | DC_SEM_SHARED)))
    return ERROR_INVALID_PARAMETER;
  if (cSemRec > kMaxRecords) return ERROR_TOO_MANY_SEMAPHORES;
  auto mux = std::make_shared<MuxWait>();
  if (pszName)
    if (APIRET rc = NormalSemName(pszName, mux->name)) return rc;
  mux->all = kind == DCMW_WAIT_ALL;
  for (ULONG i = 0; i < cSemRec; ++i) {
    HSEM hsem = pSemRec[i].hsemCur;
    if (IsMutexSem(hsem)) return ERROR_WRONG_TYPE;
    if (!Events().Get(hsem)) return ERROR_INVALID_HANDLE;
    auto same = [&](const SEMRECORD& r) { return r.hsemCur == hsem; };
    if (std::any_of(mux->records.begin(), mux->records.end(), same)) return ERROR_DUPLICATE_HANDLE;
    mux->records.push_back(pSemRec[i]);
  }
  std::lock_guard lock(muxes.lock);
  for (const auto& [h, other] : muxes.items)
    if (!mux->name.empty() && other->name == mux->name) return ERROR_DUPLICATE_NAME;
  *phmux = muxes.Add(std::move(mux));
  return NO_ERROR;
}

APIRET DosOpenMuxWaitSem(PCSZ pszName, PHMUX phmux) {
  if (!phmux) return ERROR_INVALID_PARAMETER;
  std::string normal;
  if (pszName)
    if (APIRET rc = NormalSemName(pszName, normal)) return rc;
  std::lock_guard lock(muxes.lock);
  for (auto& [h, mux] : muxes.items) {
    if (pszName ? mux->name != normal : h != *phmux) continue;
    ++mux->opens;
    *phmux = h;
    return NO_ERROR;
  }
  return pszName ? ERROR_SEM_NOT_FOUND : ERROR_INVALID_HANDLE;
}

APIRET DosCloseMuxWaitSem(HMUX hmux) {
  std::lock_guard lock(muxes.lock);
  auto it = muxes.items.find(hmux);
  if (it == muxes.items.end()) return ERROR_INVALID_HANDLE;
  if (--it->second->opens == 0) muxes.items.erase(it);
  return NO_ERROR;
}

APIRET DosWaitMuxWaitSem(HMUX hmux, ULONG ulTimeout, PULONG pulUser) {
  auto mux = muxes.Get(hmux);
  if (!mux) return ERROR_INVALID_HANDLE;
  if (!pulUser) return ERROR_INVALID_PARAMETER;
  if (mux->records.empty()) return ERROR_EMPTY_MUXWAIT;
  AnyPost& any = Posts();
  KillableWait wait([&any] {
    std::lock_guard lock(any.m);
    any.cv.notify_all();
  });
  auto deadline = Deadline(ulTimeout);
  for (;;) {
    unsigned long long seen;
    {
      std::lock_guard lock(any.m);
      seen = any.posts;
    }
    bool ready = false;
    ULONG user = 0;
    if (APIRET rc = Ready(*mux, ready, user)) return rc;
    if (ready) {
      *pulUser = user;
      return NO_ERROR;
    }
    std::unique_lock lock(any.m);
    auto changed = [&] { return any.posts != seen || KillableWait::Killed(); };
    bool inTime = ulTimeout == SEM_INDEFINITE_WAIT ? (any.cv.wait(lock, changed), true)
                                                   : any.cv.wait_until(lock, deadline, changed);
    lock.unlock();
    wait.EndIfKilled();
    if (!inTime) return ERROR_TIMEOUT;
  }
}

}  // extern "C"
