// Anchor blocks and message queues: one queue per thread.
#include "automation/channel.h"
#include "threads.h"
#include "windowmanager.h"

namespace pm {

namespace {

thread_local HAB currentAnchor = NULLHANDLE;

void DestroyQueue(Queue* q) {
  DestroyQueueWindows(q);
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  // What is left is being destroyed by another thread (the owner's, waiting
  // for this thread's answer): it finishes without the queue.
  wm.windows.ForEach([q](Window& w) {
    if (w.queue != q) return;
    w.invalid.Clear();
    w.queue = nullptr;
  });
  AbandonMessagesLocked(q, NULLHANDLE);
  SetCurrentQueue(nullptr);
  wm.queues.Remove(q->handle);
  wm.idleChanged.notify_all();
}

// A thread that ends without WinDestroyMsgQueue still takes its queue and
// windows with it, so that nobody waits for an answer from it forever.
struct QueueGuard {
  ~QueueGuard() {
    if (Queue* q = CurrentQueue()) DestroyQueue(q);
  }
};
thread_local QueueGuard queueGuard;

}  // namespace

HAB CurrentAnchor() { return currentAnchor; }

}  // namespace pm

using namespace pm;

extern "C" {

HAB WinInitialize(ULONG) {
  automation::StartChannel();
  if (currentAnchor == NULLHANDLE) {
    WindowManager& wm = Wm();
    std::lock_guard<std::mutex> guard(wm.lock);
    currentAnchor = wm.nextAnchor++;
  }
  return currentAnchor;
}

BOOL WinTerminate(HAB hab) {
  if (hab == NULLHANDLE || hab != currentAnchor) return FALSE;
  if (Queue* q = CurrentQueue()) DestroyQueue(q);
  CloseClipboardOf(hab);
  currentAnchor = NULLHANDLE;
  return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG cmsg) {
  if (hab == NULLHANDLE || hab != currentAnchor || CurrentQueue()) return NULLHANDLE;
  (void)&queueGuard;  // constructs the thread's guard
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  auto q = std::make_unique<Queue>();
  Queue* raw = q.get();
  raw->hab = hab;
  raw->thread = ThreadId();
  raw->capacity = cmsg > 0 ? size_t(cmsg) : kDefaultQueueSize;
  HMQ handle = wm.queues.Add(std::move(q));
  if (!handle) return NULLHANDLE;
  raw->handle = handle;
  SetCurrentQueue(raw);
  return raw->handle;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
  Queue* q = CurrentQueue();
  if (!q || q->handle != hmq) return FALSE;
  DestroyQueue(q);
  return TRUE;
}

HAB WinQueryAnchorBlock(HWND hwnd) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.FindLocked(hwnd);
  if (!w) return NULLHANDLE;
  // The desktop belongs to no thread; callers use its anchor block for the
  // calling thread's own purposes.
  if (!w->queue) return currentAnchor;
  return w->queue->hab;
}

}  // extern "C"
