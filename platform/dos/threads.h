#pragma once
// The threads of the process as the layer numbers them: the main thread is
// 1, every other thread gets the next id when it starts (or, when the layer
// did not start it, when it first asks for its id).
#include <platform/dosprocess.h>

#include <functional>

namespace dos {

// The calling thread's id.
TID CurrentThreadId();

// The calling thread's TIB, its stack described.
TIB* CurrentThreadBlock();

// The layer's waits that DosKillThread can end: while one is alive, a kill
// calls wake (under the table's lock, so wake must not wait for it; it
// takes the waiter's mutex and notifies) and Killed() becomes true. The
// waiter includes Killed() in its condition, releases its locks and calls
// EndIfKilled. A waiter never takes the table's lock while it holds the
// mutex that wake takes.
class KillableWait {
 public:
  explicit KillableWait(std::function<void()> wake);
  ~KillableWait();
  KillableWait(const KillableWait&) = delete;
  KillableWait& operator=(const KillableWait&) = delete;

  static bool Killed();
  void EndIfKilled();
};

// Runs body on a new thread with at least stackSize bytes of stack and gives
// its id; false when the system refuses the thread.
bool StartThread(std::function<void()> body, size_t stackSize, TID& tid);

}  // namespace dos
