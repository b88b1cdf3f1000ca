// Sending, posting and taking messages out of queues.
#include "windowmanager.h"

#include <platform/pmtest.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace pm {

namespace {

thread_local Queue* currentQueue = nullptr;
thread_local int procDepth = 0;
thread_local int defaultDepth = 0;
// Above 0 inside an AutomationScope, or while a message sent from one runs.
thread_local int quietDepth = 0;
thread_local bool unanswered = false;  // a send of the AutomationScope was withdrawn

std::mutex recordLock;
std::vector<pmtest::RecordedMessage> records;

// Runs one message sent from another thread to q's thread and answers it.
void DeliverSentLocked(Queue* q, std::unique_lock<std::mutex>& guard) {
  SentMessage* m = q->sent.front();
  q->sent.pop_front();
  WindowManager& wm = Wm();
  Window* w = wm.FindLocked(m->hwnd);
  MRESULT result = nullptr;
  if (w && w->queue == q && m->task) {
    const std::function<void()>* task = m->task;
    guard.unlock();
    {
      AutomationScope scope;
      (*task)();
    }
    guard.lock();
    m->ran = true;
  } else if (w && w->queue == q && w->proc) {
    PFNWP proc = w->proc;
    SentMessage copy = *m;
    guard.unlock();
    quietDepth += copy.quiet;
    result = CallWindowProc(proc, copy.hwnd, copy.msg, copy.mp1, copy.mp2, false);
    quietDepth -= copy.quiet;
    guard.lock();
  }
  m->result = result;
  m->done = true;
  // The sender has work again from this moment, not only once it wakes:
  // the test driver must not take it for idle in between.
  m->sender->waiting = false;
  m->sender->wake.notify_all();
}

bool IsSameOrDescendantLocked(HWND hwnd, HWND ancestor) {
  WindowManager& wm = Wm();
  for (Window* w = wm.FindLocked(hwnd); w; w = w->parent)
    if (w->handle == ancestor) return true;
  return false;
}

// The loop behind WinGetMsg and WinPeekMsg: sent messages are run here,
// then posted messages, input and paint are handed out in that order. With
// endWith, false as soon as that window no longer exists.
bool NextMessageLocked(Queue* q, std::unique_lock<std::mutex>& guard, QMSG& out, const MessageFilter& filter,
                       bool remove, bool block, HWND endWith = NULLHANDLE) {
  WindowManager& wm = Wm();
  for (;;) {
    if (endWith && !wm.windows.Find(endWith)) return false;
    if (!q->sent.empty()) {
      DeliverSentLocked(q, guard);
      continue;
    }
    for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
      if (!filter.MatchesLocked(*it)) continue;
      out = *it;
      if (remove) q->posted.erase(it);
      return true;
    }
    if (TakeInputLocked(q, guard, out, filter, remove)) return true;
    if (HWND h = FindPaintLocked(q)) {
      out = {h, WM_PAINT, nullptr, nullptr, wm.NowLocked(), wm.pointerPosition};
      if (filter.MatchesLocked(out)) return true;
    }
    if (TakeTimerLocked(q, out, filter, remove)) return true;
    if (!block) return false;
    q->waiting = true;
    wm.idleChanged.notify_all();
    // On real time the next timer ends the sleep; the test driver's clock
    // wakes every queue itself when it moves.
    ULONG due = NextTimerDueLocked(q);
    if (due && !wm.testClock) q->wake.wait_until(guard, wm.clockStart + std::chrono::milliseconds(due));
    else q->wake.wait(guard);
    q->waiting = false;
  }
}

// Hands m to the target's thread and waits for its answer. While waiting,
// runs what others send to this thread: two threads sending to each other
// both make progress, and nested sends end innermost first. With a
// deadline, a message the target has not taken by then is withdrawn (false).
bool AwaitAnswerLocked(Queue* self, Queue* target, SentMessage& m, std::unique_lock<std::mutex>& guard,
                       const std::chrono::steady_clock::time_point* deadline) {
  WindowManager& wm = Wm();
  target->sent.push_back(&m);
  target->wake.notify_all();
  while (!m.done) {
    if (!self->sent.empty()) {
      DeliverSentLocked(self, guard);
      continue;
    }
    // A thread waiting for its answer counts as idle for the test driver.
    self->waiting = true;
    wm.idleChanged.notify_all();
    bool late = false;
    if (deadline) late = self->wake.wait_until(guard, *deadline) == std::cv_status::timeout;
    else self->wake.wait(guard);
    self->waiting = false;
    if (!late || m.done) continue;
    // The target queue may have gone meanwhile; it answered m then.
    Window* w = wm.FindLocked(m.hwnd);
    if (w && w->queue && std::erase(w->queue->sent, &m)) return false;
    deadline = nullptr;  // taken already: its answer is on the way
  }
  return true;
}

// A full queue refuses what is posted to it; WM_QUIT, a program's way out,
// always finds room.
BOOL PostLocked(Queue* q, const QMSG& m) {
  if (q->posted.size() >= q->capacity && m.msg != WM_QUIT) return FALSE;
  q->posted.push_back(m);
  q->wake.notify_all();
  return TRUE;
}

// Releases the lock and does what the system does with a message taken out
// of the queue before the program sees it: a press in an inactive frame
// brings the frame to the front and activates it, wherever in the frame it
// landed; a key may stand for an accelerator; a click of button 2 asks for
// a context menu.
void FinishTaking(Queue* q, std::unique_lock<std::mutex>& guard, QMSG& m) {
  if (std::optional<QMSG> contextMenu = RememberTakenLocked(q, m)) PostLocked(q, *contextMenu);
  HWND pressed = std::exchange(q->pressedFrame, NULLHANDLE);
  guard.unlock();
  if (pressed) WinSetWindowPos(pressed, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
  if (m.msg == WM_CHAR && !TranslateAccelerator(m)) TranslateContextMenuKey(m);
}

Queue* QueueOfAnchorLocked(HAB hab) {
  Queue* q = currentQueue;
  return q && q->hab == hab ? q : nullptr;
}

}  // namespace

std::atomic<bool> recordingEnabled{false};

bool MessageFilter::MatchesLocked(const QMSG& m) const {
  if (hwnd && !IsSameOrDescendantLocked(m.hwnd, hwnd)) return false;
  if ((first || last) && (m.msg < first || m.msg > last)) return false;
  return true;
}

Queue* CurrentQueue() { return currentQueue; }
AutomationScope::AutomationScope() {
  if (quietDepth++ == 0) unanswered = false;
}
AutomationScope::~AutomationScope() { --quietDepth; }
bool AutomationScope::Unanswered() { return unanswered; }
DefaultProcScope::DefaultProcScope() { ++defaultDepth; }
DefaultProcScope::~DefaultProcScope() { --defaultDepth; }
void SetCurrentQueue(Queue* q) { currentQueue = q; }

void RecordMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool posted) {
  std::lock_guard<std::mutex> guard(recordLock);
  if (recordingEnabled.load()) records.push_back({hwnd, msg, mp1, mp2, posted, procDepth, defaultDepth > 0});
}

MRESULT CallWindowProc(PFNWP proc, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool posted) {
  if (recordingEnabled.load(std::memory_order_relaxed) && quietDepth == 0) RecordMessage(hwnd, msg, mp1, mp2, posted);
  // Only the messages WinDefWindowProc itself sends count as from it, not
  // what the procedures they reach send in turn.
  int outerDefault = defaultDepth;
  defaultDepth = 0;
  ++procDepth;
  MRESULT result = proc(hwnd, msg, mp1, mp2);
  --procDepth;
  defaultDepth = outerDefault;
  return result;
}

bool RunOnWindowThread(HWND hwnd, const std::function<void()>& task) {
  Queue* self = currentQueue;
  if (!self) return false;
  WindowManager& wm = Wm();
  std::unique_lock<std::mutex> guard(wm.lock);
  Window* w = wm.FindLocked(hwnd);
  if (!w || !w->queue) return false;
  if (w->queue == self) {
    guard.unlock();
    AutomationScope scope;
    task();
    return true;
  }
  if (unanswered) return false;
  SentMessage m{hwnd, WM_NULL, nullptr, nullptr, self};
  m.task = &task;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAutomationWaitMs);
  if (!AwaitAnswerLocked(self, w->queue, m, guard, &deadline)) unanswered = true;
  return m.ran;
}

void AbandonMessagesLocked(Queue* q, HWND hwnd) {
  for (auto it = q->sent.begin(); it != q->sent.end();) {
    if (hwnd && (*it)->hwnd != hwnd) {
      ++it;
      continue;
    }
    (*it)->result = nullptr;
    (*it)->done = true;
    (*it)->sender->waiting = false;
    (*it)->sender->wake.notify_all();
    it = q->sent.erase(it);
  }
  std::erase_if(q->posted, [&](const QMSG& m) { return !hwnd || m.hwnd == hwnd; });
}

ModalMessage GetModalMessage(HAB hab, QMSG& m, HWND window) {
  WindowManager& wm = Wm();
  std::unique_lock<std::mutex> guard(wm.lock);
  Queue* q = QueueOfAnchorLocked(hab);
  if (!q || !NextMessageLocked(q, guard, m, {NULLHANDLE, 0, 0}, true, true, window)) return ModalMessage::WindowGone;
  FinishTaking(q, guard, m);
  return m.msg == WM_QUIT ? ModalMessage::Quit : ModalMessage::Message;
}

}  // namespace pm

using namespace pm;

void pmtest::StartRecording() {
  std::lock_guard<std::mutex> guard(recordLock);
  records.clear();
  recordingEnabled = true;
}

std::vector<pmtest::RecordedMessage> pmtest::StopRecording() {
  std::lock_guard<std::mutex> guard(recordLock);
  recordingEnabled = false;
  return std::move(records);
}

extern "C" {

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Queue* self = currentQueue;
  if (!self) return nullptr;
  WindowManager& wm = Wm();
  std::unique_lock<std::mutex> guard(wm.lock);
  Window* w = wm.FindLocked(hwnd);
  if (!w || !w->proc || !w->queue) return nullptr;
  if (w->queue == self) {
    PFNWP proc = w->proc;
    guard.unlock();
    return CallWindowProc(proc, hwnd, msg, mp1, mp2, false);
  }
  SentMessage m{hwnd, msg, mp1, mp2, self};
  m.quiet = quietDepth > 0;
  if (m.quiet && unanswered) return nullptr;  // the request is given up on already
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAutomationWaitMs);
  if (!AwaitAnswerLocked(self, w->queue, m, guard, m.quiet ? &deadline : nullptr)) {
    unanswered = true;
    return nullptr;
  }
  return m.result;
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Queue* q = nullptr;
  if (hwnd == NULLHANDLE) {
    q = currentQueue;
  } else if (Window* w = wm.FindLocked(hwnd); w && !w->destroying) {
    q = w->queue;
  }
  if (!q) return FALSE;
  return PostLocked(q, {hwnd, msg, mp1, mp2, wm.NowLocked(), wm.pointerPosition});
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Queue* q = wm.queues.Find(hmq);
  if (!q) return FALSE;
  return PostLocked(q, {NULLHANDLE, msg, mp1, mp2, wm.NowLocked(), wm.pointerPosition});
}

BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast) {
  if (!pqmsg) return FALSE;
  WindowManager& wm = Wm();
  std::unique_lock<std::mutex> guard(wm.lock);
  Queue* q = QueueOfAnchorLocked(hab);
  if (!q) {
    *pqmsg = {};
    return FALSE;
  }
  NextMessageLocked(q, guard, *pqmsg, {hwndFilter, msgFirst, msgLast}, true, true);
  FinishTaking(q, guard, *pqmsg);
  return pqmsg->msg != WM_QUIT;
}

BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast, ULONG fl) {
  if (!pqmsg) return FALSE;
  WindowManager& wm = Wm();
  std::unique_lock<std::mutex> guard(wm.lock);
  Queue* q = QueueOfAnchorLocked(hab);
  if (!q) return FALSE;
  if (!NextMessageLocked(q, guard, *pqmsg, {hwndFilter, msgFirst, msgLast}, fl & PM_REMOVE, false)) return FALSE;
  if (fl & PM_REMOVE) FinishTaking(q, guard, *pqmsg);
  return TRUE;
}

MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg) {
  if (!pqmsg) return nullptr;
  // Copied out first: the procedure may reuse the caller's buffer for a
  // nested loop.
  QMSG m = *pqmsg;
  WindowManager& wm = Wm();
  std::unique_lock<std::mutex> guard(wm.lock);
  Queue* q = QueueOfAnchorLocked(hab);
  Window* w = wm.FindLocked(m.hwnd);
  if (!q || !w || w->queue != q || !w->proc) return nullptr;
  PFNWP proc = w->proc;
  guard.unlock();
  return CallWindowProc(proc, m.hwnd, m.msg, m.mp1, m.mp2, true);
}

}  // extern "C"
