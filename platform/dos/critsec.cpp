// The process's critical section.
#include "threads.h"

#include <atomic>
#include <mutex>

namespace {

constexpr ULONG kMaxDepth = 65535;

std::recursive_mutex section;
// Written by the holder of section only; read by others to learn that they
// do not hold it.
std::atomic<TID> holder{0};
ULONG depth = 0;

}  // namespace

extern "C" {

APIRET DosEnterCritSec(VOID) {
  TID me = dos::CurrentThreadId();
  if (holder == me && depth == kMaxDepth) return ERROR_CRITSEC_OVERFLOW;
  section.lock();
  holder = me;
  ++depth;
  return NO_ERROR;
}

APIRET DosExitCritSec(VOID) {
  if (holder != dos::CurrentThreadId()) return ERROR_CRITSEC_UNDERFLOW;
  if (--depth == 0) holder = 0;
  section.unlock();
  return NO_ERROR;
}

}  // extern "C"
