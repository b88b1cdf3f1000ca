// Timers and the system clock. A timer is not a posted message: its
// WM_TIMER is made when the queue has nothing else to hand out, at most one
// at a time, so timers neither crowd a queue nor count against its size.
#include "windowmanager.h"

#include <algorithm>

namespace pm {

namespace {

Timer* FindTimerLocked(Queue* q, HWND hwnd, ULONG id) {
  auto it = std::find_if(q->timers.begin(), q->timers.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  return it == q->timers.end() ? nullptr : &*it;
}

// An id for a timer of the queue itself: the lowest a program may use that
// none of the queue's own timers has.
ULONG FreeQueueTimerIdLocked(Queue* q) {
  for (ULONG id = 1; id <= TID_USERMAX; ++id)
    if (!FindTimerLocked(q, NULLHANDLE, id)) return id;
  return 0;
}

Timer* EarliestDueLocked(Queue* q, const MessageFilter& filter, ULONG now) {
  Timer* earliest = nullptr;
  for (Timer& t : q->timers) {
    if (t.due > now || (earliest && earliest->due <= t.due)) continue;
    QMSG m{t.hwnd, WM_TIMER, nullptr, nullptr, now, {}};
    if (filter.MatchesLocked(m)) earliest = &t;
  }
  return earliest;
}

}  // namespace

ULONG WindowManager::NowLocked() const {
  if (testClock) return testNow;
  auto elapsed = std::chrono::steady_clock::now() - clockStart;
  return static_cast<ULONG>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

bool TakeTimerLocked(Queue* q, QMSG& out, const MessageFilter& filter, bool remove) {
  WindowManager& wm = Wm();
  ULONG now = wm.NowLocked();
  Timer* t = EarliestDueLocked(q, filter, now);
  if (!t) return false;
  out = {t->hwnd, WM_TIMER, MPFROMLONG(t->id), nullptr, now, wm.pointerPosition};
  if (remove) {
    // Keeps the rate; a timer that fell behind starts again from now.
    t->due += t->interval;
    if (t->due <= now) t->due = now + t->interval;
  }
  return true;
}

bool TimerDueLocked(const Queue* q) {
  ULONG next = NextTimerDueLocked(q);
  return next && next <= Wm().NowLocked();
}

ULONG NextTimerDueLocked(const Queue* q) {
  WindowManager& wm = Wm();
  ULONG next = 0;
  auto consider = [&](const Queue& queue) {
    for (const Timer& t : queue.timers)
      if (!next || t.due < next) next = t.due;
  };
  if (q) consider(*q);
  else wm.queues.ForEach(consider);
  return next;
}

void StopWindowTimersLocked(HWND hwnd) {
  Window* w = Wm().windows.Find(hwnd);
  if (w && w->queue) std::erase_if(w->queue->timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

}  // namespace pm

using namespace pm;

extern "C" {

ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Queue* q = nullptr;
  if (hwnd == NULLHANDLE) {
    q = CurrentQueue();
    if (!q || q->hab != hab) return 0;
    idTimer = FreeQueueTimerIdLocked(q);
  } else if (Window* w = wm.windows.Find(hwnd); w && !w->destroying) {
    q = w->queue;
  }
  // The id travels in the low half of WM_TIMER's mp1.
  if (!q || idTimer == 0 || idTimer > 0xFFFF) return 0;
  ULONG interval = std::max<ULONG>(dtTimeout, 1);
  ULONG due = wm.NowLocked() + interval;
  if (Timer* t = FindTimerLocked(q, hwnd, idTimer)) {
    t->interval = interval;
    t->due = due;
  } else {
    q->timers.push_back({hwnd, idTimer, interval, due});
  }
  // A thread blocked in WinGetMsg works out again how long it may sleep.
  q->wake.notify_all();
  return idTimer;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Queue* q = hwnd == NULLHANDLE ? CurrentQueue() : nullptr;
  if (Window* w = wm.windows.Find(hwnd)) q = w->queue;
  if (!q) return FALSE;
  auto removed = std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == idTimer; });
  return removed ? TRUE : FALSE;
}

}  // extern "C"
