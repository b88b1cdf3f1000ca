// Environment, date and time, sleeping and the bell.
#include "deadline.h"
#include "layer.h"
#include "threads.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

using namespace dos;

extern "C" {

APIRET DosScanEnv(PCSZ name, PCSZ* value) {
  if (!name || !value) return ERROR_INVALID_PARAMETER;
  // Setting a variable to nothing removes it on the original system, so an
  // empty one counts as missing.
  const char* found = std::getenv(name);
  if (!found || !*found) return ERROR_ENVVAR_NOT_FOUND;
  *value = found;
  return NO_ERROR;
}

APIRET DosGetDateTime(DATETIME* dateTime) {
  if (!dateTime) return ERROR_INVALID_PARAMETER;
  if (const auto& fixed = Layer().fixedClock) {
    *dateTime = *fixed;
    return NO_ERROR;
  }
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm tm{};
  localtime_r(&now.tv_sec, &tm);
  dateTime->hours = static_cast<UCHAR>(tm.tm_hour);
  dateTime->minutes = static_cast<UCHAR>(tm.tm_min);
  dateTime->seconds = static_cast<UCHAR>(tm.tm_sec);
  dateTime->hundredths = static_cast<UCHAR>(now.tv_nsec / 10'000'000);
  dateTime->day = static_cast<UCHAR>(tm.tm_mday);
  dateTime->month = static_cast<UCHAR>(tm.tm_mon + 1);
  dateTime->year = static_cast<USHORT>(tm.tm_year + 1900);
  dateTime->timezone = static_cast<SHORT>(-tm.tm_gmtoff / 60);
  dateTime->weekday = static_cast<UCHAR>(tm.tm_wday);
  return NO_ERROR;
}

APIRET DosSleep(ULONG ms) {
  if (ms == 0) {
    sched_yield();
    return NO_ERROR;
  }
  // A condition of the thread's own, so that DosKillThread can wake it.
  thread_local std::mutex m;
  thread_local std::condition_variable woken;
  // The killer runs this: it must reach this thread's objects, not its own.
  KillableWait wait([mine = &m, cv = &woken] {
    std::lock_guard lock(*mine);
    cv->notify_all();
  });
  std::unique_lock lock(m);
  // Huge values (SEM_INDEFINITE_WAIT above all) would overflow the clock's
  // arithmetic and return at once: they sleep for ever, a while at a time.
  auto deadline = Deadline(ms);
  while (!KillableWait::Killed() && std::chrono::steady_clock::now() < deadline)
    woken.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::hours(24)));
  lock.unlock();
  wait.EndIfKilled();
  return NO_ERROR;
}

APIRET DosBeep(ULONG frequency, ULONG ms) {
  if (frequency < 37 || frequency > 32767) return ERROR_INVALID_FREQUENCY;
  const std::string& log = Layer().beepLog;
  if (!log.empty()) {
    if (FILE* f = std::fopen(log.c_str(), "a")) {
      std::fprintf(f, "%u %u\n", frequency, ms);
      std::fclose(f);
    }
  }
  // Without a controlling terminal there is no bell to ring.
  int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (tty >= 0) {
    if (write(tty, "\a", 1) != 1) {
      // A terminal that refuses the bell leaves nothing to do.
    }
    close(tty);
  }
  return DosSleep(ms);
}

}  // extern "C"
