// Timers that post event semaphores, all served by one thread of the
// layer, started with the first timer.
#include "eventsem.h"

#include <chrono>
#include <map>
#include <thread>

using namespace dos;
using Clock = std::chrono::steady_clock;

namespace {

struct Timer {
  Clock::time_point due;
  Clock::duration interval;  // zero for a timer that posts once
  HEV hev;
};

struct TimerService {
  std::mutex m;  // guards timers
  std::condition_variable changed;
  std::map<HTIMER, Timer> timers;
  bool running = false;

  // Posts what is due, then sleeps until the next is.
  void Run() {
    std::unique_lock lock(m);
    for (;;) {
      auto next = Clock::time_point::max();
      for (auto it = timers.begin(); it != timers.end();) {
        Timer& t = it->second;
        bool stop = false;
        if (t.due <= Clock::now()) {
          // An event closed meanwhile stops its timer.
          stop = DosPostEventSem(t.hev) == ERROR_INVALID_HANDLE || t.interval == Clock::duration::zero();
          t.due += t.interval;
        }
        if (stop) {
          it = timers.erase(it);
        } else {
          next = std::min(next, t.due);
          ++it;
        }
      }
      if (next == Clock::time_point::max())
        changed.wait(lock);
      else
        changed.wait_until(lock, next);
    }
  }
};

// Never destroyed: the thread serves it until the process ends.
TimerService& Service() {
  static TimerService* service = new TimerService;
  return *service;
}

APIRET Add(ULONG msec, HSEM hsem, PHTIMER phtimer, bool repeat) {
  if (!phtimer) return ERROR_INVALID_PARAMETER;
  if (!Events().Get(hsem)) return ERROR_TS_SEMHANDLE;
  TimerService& s = Service();
  std::lock_guard lock(s.m);
  if (!s.running) {
    std::thread([&s] { s.Run(); }).detach();
    s.running = true;
  }
  auto interval = std::chrono::milliseconds(msec);
  *phtimer = NewHandle();
  s.timers[*phtimer] = {Clock::now() + interval, repeat ? Clock::duration(interval) : Clock::duration::zero(), hsem};
  s.changed.notify_all();
  return NO_ERROR;
}

}  // namespace

extern "C" {

APIRET DosAsyncTimer(ULONG msec, HSEM hsem, PHTIMER phtimer) { return Add(msec, hsem, phtimer, false); }

APIRET DosStartTimer(ULONG msec, HSEM hsem, PHTIMER phtimer) {
  // A repeating timer of no interval would post without end.
  if (msec == 0) return ERROR_INVALID_PARAMETER;
  return Add(msec, hsem, phtimer, true);
}

APIRET DosStopTimer(HTIMER htimer) {
  TimerService& s = Service();
  std::lock_guard lock(s.m);
  return s.timers.erase(htimer) ? NO_ERROR : ERROR_TS_HANDLE;
}

}  // extern "C"
