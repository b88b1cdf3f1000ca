// The test driver.
#include <platform/pmtest.h>

#include "fonts.h"
#include "pngfile.h"
#include "threads.h"
#include "windowmanager.h"

#include <chrono>
#include <cstdio>
#include <cstring>

using namespace pm;

namespace {

// Depth-first from the top of the z-order.
void CollectLocked(Window* w, std::vector<HWND>& out) {
  for (Window* c : w->children) {
    out.push_back(c->handle);
    CollectLocked(c, out);
  }
}

std::vector<HWND> WindowsUnder(HWND under) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  std::vector<HWND> out;
  if (Window* w = wm.FindLocked(under)) CollectLocked(w, out);
  return out;
}

// A mouse event at a point of a window; a person's pointer gets there first.
void PostMouse(display::InputEvent::Kind kind, HWND hwnd, LONG x, LONG y, USHORT keyFlags = 0) {
  display::InputEvent e{kind};
  e.flags = keyFlags;
  bool moved;
  {
    WindowManager& wm = Wm();
    std::lock_guard<std::mutex> guard(wm.lock);
    Window* w = wm.FindLocked(hwnd);
    if (!w) return;
    POINTL origin = wm.ScreenOriginLocked(w);
    POINTL screen{origin.x + x, origin.y + y};
    moved = screen.x != wm.pointerPosition.x || screen.y != wm.pointerPosition.y;
    e.column = int(screen.x);
    e.row = int(wm.desktop.cy - 1 - screen.y);
  }
  // That move stays apart from a move the test made before: a drag that
  // moves, then lets go somewhere else, shows both moves.
  if (kind != display::InputEvent::PointerMove && moved) {
    display::InputEvent move = e;
    move.kind = display::InputEvent::PointerMove;
    DeliverInput(move, false);
  }
  DeliverInput(e);
}

bool QueueIdleLocked(Queue* q) {
  return q->sent.empty() && q->posted.empty() && !FindPaintLocked(q) && !TimerDueLocked(q);
}

bool OthersIdleLocked(Queue* self) {
  WindowManager& wm = Wm();
  bool idle = true;
  wm.queues.ForEach([&](Queue& q) {
    if (&q != self && !q.automation && !((q.waiting || q.waitingForIdle) && QueueIdleLocked(&q))) idle = false;
  });
  return idle;
}

// With every queue idle: whether the threads without a queue are too (a
// thread just started that has not made its queue yet runs). The lock is
// released while the kernel is asked.
bool ThreadsWithoutQueueIdle(std::unique_lock<std::mutex>& guard) {
  std::vector<pid_t> queued;
  Wm().queues.ForEach([&](Queue& q) { queued.push_back(q.thread); });
  guard.unlock();
  bool idle = OtherThreadsRunning(queued).empty();
  guard.lock();
  return idle;
}

// Runs the calling thread's queue dry; a WM_QUIT met on the way is put back
// for the program's own loop.
void PumpOwnQueue() {
  Queue* q = CurrentQueue();
  if (!q) return;
  QMSG m;
  bool quit = false;
  while (WinPeekMsg(q->hab, &m, NULLHANDLE, 0, 0, PM_REMOVE)) {
    if (m.msg == WM_QUIT) {
      quit = true;
      continue;
    }
    WinDispatchMsg(q->hab, &m);
  }
  if (quit) WinPostQueueMsg(q->handle, WM_QUIT, nullptr, nullptr);
}

// Runs the calling thread's queue until every queue is idle, and with
// threadsWithoutQueue until no thread without a queue runs either.
bool WaitForIdle(int timeoutMilliseconds, bool threadsWithoutQueue) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  WindowManager& wm = Wm();
  for (;;) {
    PumpOwnQueue();
    std::unique_lock<std::mutex> guard(wm.lock);
    Queue* self = CurrentQueue();
    // Input still waiting is somebody's work: the queue it is routed to
    // takes it (or drops it when no window is under it) when it looks.
    if ((!self || QueueIdleLocked(self)) && wm.input.empty() && OthersIdleLocked(self) &&
        (!threadsWithoutQueue || ThreadsWithoutQueueIdle(guard))) {
      // Only the whole program idle is a moment the other waiters may take.
      if (threadsWithoutQueue) {
        ++wm.idleMoments;
        wm.idleChanged.notify_all();
      }
      return true;
    }
    if (Clock::now() >= deadline) return false;
    // Short waits: our own queue may have received something meanwhile,
    // and a thread without a queue tells nobody when it stops. Another
    // thread waiting for idle as well takes this one for idle while it waits
    // here, and the moment it finds everything idle is this one's.
    unsigned long moments = wm.idleMoments;
    if (self) self->waitingForIdle = true;
    wm.idleChanged.wait_for(guard, std::chrono::milliseconds(2));
    if (self) self->waitingForIdle = false;
    if (wm.idleMoments != moments) return true;
  }
}

}  // namespace

namespace pmtest {

HWND FindWindowById(HWND under, ULONG id) {
  for (HWND h : WindowsUnder(under))
    if (WinQueryWindowUShort(h, QWS_ID) == id) return h;
  return NULLHANDLE;
}

HWND FindWindowByClass(HWND under, PCSZ className) {
  if (!className) return NULLHANDLE;
  char name[256];
  for (HWND h : WindowsUnder(under))
    if (WinQueryClassName(h, sizeof name, name) && std::strcmp(name, className) == 0) return h;
  return NULLHANDLE;
}

HWND FindWindowByText(HWND under, PCSZ text) {
  if (!text) return NULLHANDLE;
  for (HWND h : WindowsUnder(under)) {
    LONG length = WinQueryWindowTextLength(h);
    std::string buffer(length + 1, '\0');
    WinQueryWindowText(h, length + 1, buffer.data());
    if (std::strcmp(buffer.c_str(), text) == 0) return h;
  }
  return NULLHANDLE;
}

void MoveMouse(HWND hwnd, LONG x, LONG y) { PostMouse(display::InputEvent::PointerMove, hwnd, x, y); }

void PressMouseButton(HWND hwnd, LONG x, LONG y, int button, USHORT keyFlags) {
  using E = display::InputEvent;
  constexpr E::Kind kDown[] = {E::Button1Down, E::Button2Down, E::Button3Down};
  if (button >= 1 && button <= 3) PostMouse(kDown[button - 1], hwnd, x, y, keyFlags);
}

void ReleaseMouseButton(HWND hwnd, LONG x, LONG y, int button, USHORT keyFlags) {
  using E = display::InputEvent;
  constexpr E::Kind kUp[] = {E::Button1Up, E::Button2Up, E::Button3Up};
  if (button >= 1 && button <= 3) PostMouse(kUp[button - 1], hwnd, x, y, keyFlags);
}

void PressButton1(HWND hwnd, LONG x, LONG y, USHORT keyFlags) { PressMouseButton(hwnd, x, y, 1, keyFlags); }
void ReleaseButton1(HWND hwnd, LONG x, LONG y, USHORT keyFlags) { ReleaseMouseButton(hwnd, x, y, 1, keyFlags); }

void Click(HWND hwnd, LONG x, LONG y, USHORT keyFlags) {
  PressButton1(hwnd, x, y, keyFlags);
  ReleaseButton1(hwnd, x, y, keyFlags);
}

void DoubleClick(HWND hwnd, LONG x, LONG y, USHORT keyFlags) {
  Click(hwnd, x, y, keyFlags);
  Click(hwnd, x, y, keyFlags);
}

int AlarmsSounded() {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  return wm.backend->AlarmsSounded();
}

void UseTestClock() {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  if (wm.testClock) return;
  // Time goes on from where it was, never back.
  wm.testNow = wm.NowLocked();
  wm.testClock = true;
}

bool AdvanceClock(ULONG milliseconds) {
  WindowManager& wm = Wm();
  // What was asked before happens now, before the clock moves.
  if (!WaitIdle()) return false;
  ULONG target;
  {
    std::lock_guard<std::mutex> guard(wm.lock);
    if (!wm.testClock) return false;
    target = wm.testNow + milliseconds;
  }
  for (;;) {
    bool reached;
    {
      std::lock_guard<std::mutex> guard(wm.lock);
      ULONG due = NextTimerDueLocked(nullptr);
      reached = !due || due > target;
      wm.testNow = reached ? target : std::max(wm.testNow, due);
      wm.queues.ForEach([](Queue& q) { q.wake.notify_all(); });
    }
    if (!WaitIdle()) return false;
    if (reached) return true;
  }
}

void TypeText(PCSZ text) {
  for (; text && *text; ++text) {
    display::InputEvent e{display::InputEvent::Key};
    e.flags = KC_CHAR;
    e.character = static_cast<unsigned char>(*text);
    DeliverInput(e);
  }
}

void PressKey(USHORT virtualKey) { PressKeyWith(virtualKey, 0); }

void PressCharWith(char character, USHORT modifiers) {
  display::InputEvent e{display::InputEvent::Key};
  e.flags = KC_CHAR | modifiers;
  e.character = static_cast<unsigned char>(character);
  DeliverInput(e);
}

void PressKeyWith(USHORT virtualKey, USHORT modifiers) {
  display::InputEvent e{display::InputEvent::Key};
  e.flags = KC_VIRTUALKEY | modifiers;
  e.virtualKey = virtualKey;
  char character = 0;
  switch (virtualKey) {
    case VK_ENTER:
    case VK_NEWLINE: character = '\r'; break;
    case VK_TAB: character = '\t'; break;
    case VK_BACKSPACE: character = '\b'; break;
    case VK_ESC: character = 0x1B; break;
    case VK_SPACE: character = ' '; break;
    default: break;
  }
  if (character) {
    e.flags |= KC_CHAR;
    e.character = static_cast<USHORT>(character);
  }
  DeliverInput(e);
}

bool WaitIdle(int timeoutMilliseconds) { return WaitForIdle(timeoutMilliseconds, true); }

bool WaitQueuesIdle(int timeoutMilliseconds) { return WaitForIdle(timeoutMilliseconds, false); }

bool WaitOtherThreadsIdle(int timeoutMilliseconds) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  WindowManager& wm = Wm();
  std::unique_lock<std::mutex> guard(wm.lock);
  for (;;) {
    if (OthersIdleLocked(CurrentQueue()) && ThreadsWithoutQueueIdle(guard)) return true;
    if (Clock::now() >= deadline) return false;
    wm.idleChanged.wait_for(guard, std::chrono::milliseconds(2));
  }
}

void ResizeScreen(LONG width, LONG height) {
  display::InputEvent e{display::InputEvent::ScreenResized};
  e.column = int(width);
  e.row = int(height);
  DeliverInput(e);
}

uint32_t ScreenPixel(LONG x, LONG y) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  if (!wm.desktop.Bounds().Contains(x, y)) return 0;
  return wm.screen.At(x, wm.screen.Height() - 1 - y);
}

uint32_t WindowPixel(HWND hwnd, LONG x, LONG y) {
  POINTL origin;
  {
    WindowManager& wm = Wm();
    std::lock_guard<std::mutex> guard(wm.lock);
    Window* w = wm.FindLocked(hwnd);
    if (!w) return 0;
    origin = wm.ScreenOriginLocked(w);
  }
  return ScreenPixel(origin.x + x, origin.y + y);
}

bool SaveScreenPng(const std::string& path) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  return display::SavePng(wm.screen, 0, 0, wm.screen.Width(), wm.screen.Height(), path);
}

bool SaveWindowPng(HWND hwnd, const std::string& path) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.FindLocked(hwnd);
  if (!w) return false;
  POINTL origin = wm.ScreenOriginLocked(w);
  Rect r = Rect{origin.x, origin.y, origin.x + w->cx, origin.y + w->cy}.Intersect(wm.desktop.Bounds());
  if (r.Empty()) return false;
  return display::SavePng(wm.screen, r.x0, wm.screen.Height() - r.y1, r.x1 - r.x0, r.y1 - r.y0, path);
}

namespace {

bool Matches(const RecordedMessage& r, const ExpectedMessage& e) {
  return r.msg == e.msg && (!(e.compare & MF_HWND) || r.hwnd == e.hwnd) && (!(e.compare & MF_MP1) || r.mp1 == e.mp1) &&
         (!(e.compare & MF_MP2) || r.mp2 == e.mp2) && (!(e.compare & MF_POSTED) || r.posted == e.posted) &&
         (!(e.compare & MF_DEFAULT) || r.fromDefault == e.fromDefault);
}

std::string Describe(const RecordedMessage& r) {
  char text[160];
  std::snprintf(text, sizeof text, "msg 0x%x to %u, mp1 %p, mp2 %p, %s%s", r.msg, r.hwnd, r.mp1, r.mp2,
                r.posted ? "posted" : "sent", r.fromDefault ? " by the default procedure" : "");
  return text;
}

}  // namespace

std::string CompareMessages(const std::vector<RecordedMessage>& recorded, const std::vector<ExpectedMessage>& expected) {
  size_t got = 0;
  for (size_t row = 0; row < expected.size(); ++row) {
    const ExpectedMessage& e = expected[row];
    if (got < recorded.size() && Matches(recorded[got], e)) {
      ++got;
      continue;
    }
    if (e.compare & MF_OPTIONAL) continue;
    char text[80];
    std::snprintf(text, sizeof text, "row %zu (msg 0x%x) not matched by ", row, e.msg);
    return text + (got < recorded.size() ? Describe(recorded[got]) : std::string("the end of the record"));
  }
  if (got < recorded.size()) return "more than expected: " + Describe(recorded[got]);
  return "";
}

bool UseTestFonts() {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  return UseTestFontFiles();
}

void UseMachineFonts() {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  UseMachineFontConfiguration();
}

size_t LoadedFontCount() {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  return LoadedFonts();
}

}  // namespace pmtest
