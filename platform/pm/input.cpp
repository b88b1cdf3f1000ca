// The system input queue: events from the display, routed to a window when
// a queue takes them out.
#include "windowmanager.h"

#include <cstdlib>

namespace pm {

namespace {

ULONG MessageOf(InputEvent::Kind kind) {
  switch (kind) {
    case InputEvent::MouseMove: return WM_MOUSEMOVE;
    case InputEvent::Button1Down: return WM_BUTTON1DOWN;
    case InputEvent::Button1Up: return WM_BUTTON1UP;
    case InputEvent::Key: return WM_CHAR;
    case InputEvent::Button2Down: return WM_BUTTON2DOWN;
    case InputEvent::Button2Up: return WM_BUTTON2UP;
    case InputEvent::Button3Down: return WM_BUTTON3DOWN;
    case InputEvent::Button3Up: return WM_BUTTON3UP;
    case InputEvent::Wheel: return WM_VSCROLL;
  }
  return WM_NULL;
}

// Mouse input goes to the capture, else to the window under the pointer
// (passing over those that answered HT_TRANSPARENT); keys to the focus
// window, else the active one.
Window* RouteLocked(const InputEvent& e) {
  WindowManager& wm = Wm();
  if (e.kind == InputEvent::Key) {
    if (Window* w = wm.windows.Find(wm.focus)) return w;
    return wm.windows.Find(wm.active);
  }
  if (Window* w = wm.windows.Find(wm.capture); w && e.kind != InputEvent::Wheel) return w;
  Window* w = wm.WindowFromScreenPointLocked(&wm.desktop, e.position, e.transparent);
  // A disabled window takes no mouse input for itself or its children, as
  // an owner under a modal dialog.
  for (Window* a = w; a != &wm.desktop; a = a->parent)
    if (a->style & WS_DISABLED) return nullptr;
  return w == &wm.desktop ? nullptr : w;
}

bool IsPress(InputEvent::Kind kind) {
  return kind == InputEvent::Button1Down || kind == InputEvent::Button2Down || kind == InputEvent::Button3Down;
}

// The top-level frame a press lands in, when it is not the active window.
HWND InactiveFrameLocked(Window* target) {
  Window* top = TopLevelLocked(target);
  if (!top || top->handle == Wm().active || top->className != ClassKey(WC_FRAME)) return NULLHANDLE;
  return top->handle;
}

// A press on the same window as the one before, soon enough and near
// enough, makes a double-click.
bool IsDoubleClickLocked(HWND target, const InputEvent& press) {
  const ButtonPress& last = Wm().lastPress;
  return last.hwnd == target && press.time - last.time <= kDoubleClickTime &&
         std::abs(press.position.x - last.position.x) <= kDoubleClickDistance &&
         std::abs(press.position.y - last.position.y) <= kDoubleClickDistance;
}

// Closing the display's window closes the active window, else the top one.
void CloseLocked() {
  WindowManager& wm = Wm();
  Window* w = wm.windows.Find(wm.active);
  while (w && w->parent != &wm.desktop) w = w->parent;
  if (!w && !wm.desktop.children.empty()) w = wm.desktop.children.front();
  if (!w || !w->queue || w->destroying) return;
  w->queue->posted.push_back({w->handle, WM_CLOSE, nullptr, nullptr, wm.NowLocked(), wm.pointerPosition});
  w->queue->wake.notify_all();
}

}  // namespace

void DeliverInput(const display::InputEvent& event, bool replacesMove) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  InputEvent e;
  e.kind = InputEvent::Key;
  e.position = wm.pointerPosition;
  e.flags = event.flags;
  e.character = event.character;
  e.virtualKey = event.virtualKey;
  e.wheelLines = event.wheelLines;
  e.time = wm.NowLocked();
  e.replacesMove = replacesMove;
  e.serial = ++wm.inputSerial;
  switch (event.kind) {
    case display::InputEvent::PointerMove: e.kind = InputEvent::MouseMove; break;
    case display::InputEvent::Button1Down: e.kind = InputEvent::Button1Down; break;
    case display::InputEvent::Button1Up: e.kind = InputEvent::Button1Up; break;
    case display::InputEvent::Button2Down: e.kind = InputEvent::Button2Down; break;
    case display::InputEvent::Button2Up: e.kind = InputEvent::Button2Up; break;
    case display::InputEvent::Button3Down: e.kind = InputEvent::Button3Down; break;
    case display::InputEvent::Button3Up: e.kind = InputEvent::Button3Up; break;
    case display::InputEvent::Wheel: e.kind = InputEvent::Wheel; break;
    case display::InputEvent::Key: break;
    case display::InputEvent::ScreenResized: wm.ResizeScreenLocked(event.column, event.row); return;
    case display::InputEvent::Close: CloseLocked(); return;
  }
  if (e.kind != InputEvent::Key) {
    // Rows count down from the top of the screen, y up from its bottom.
    e.position.x = std::clamp<LONG>(event.column, 0, wm.desktop.cx - 1);
    e.position.y = std::clamp<LONG>(wm.desktop.cy - 1 - event.row, 0, wm.desktop.cy - 1);
    wm.pointerPosition = e.position;
  }
  // A wheel turned by several notches scrolls a line for each.
  for (int i = e.kind == InputEvent::Wheel ? std::abs(e.wheelLines) : 1; i > 0; --i) wm.input.push_back(e);
  // Whoever the event is for finds out when it looks.
  wm.queues.ForEach([](Queue& q) { q.wake.notify_all(); });
}

// Asks the window under the pointer, on its own thread, what to do with the
// event at the front; false when the event is no longer there to take.
bool AskHitTestLocked(Window* target, std::unique_lock<std::mutex>& guard) {
  WindowManager& wm = Wm();
  const InputEvent& e = wm.input.front();
  const uint64_t serial = e.serial;
  const HWND hwnd = target->handle;
  POINTL origin = wm.ScreenOriginLocked(target);
  MPARAM point = MPFROM2SHORT(USHORT(e.position.x - origin.x), USHORT(e.position.y - origin.y));
  PFNWP proc = target->proc;
  wm.input.front().asking = true;
  guard.unlock();
  LONG answer = static_cast<SHORT>(SHORT1FROMMR(CallWindowProc(proc, hwnd, WM_HITTEST, point, nullptr, false)));
  guard.lock();
  if (wm.input.empty() || wm.input.front().serial != serial) return false;
  InputEvent& asked = wm.input.front();
  asked.asking = false;
  if (answer == HT_TRANSPARENT) asked.transparent.push_back(hwnd);
  else if (answer == HT_DISCARD || answer == HT_ERROR) wm.input.pop_front();
  else asked.hit = hwnd;
  return true;
}

bool TakeInputLocked(Queue* q, std::unique_lock<std::mutex>& guard, QMSG& out, const MessageFilter& filter,
                     bool remove) {
  WindowManager& wm = Wm();
  while (!wm.input.empty()) {
    const InputEvent e = wm.input.front();
    if (e.asking) return false;
    // Only the last of several moves in a row matters.
    if (e.kind == InputEvent::MouseMove && wm.input.size() > 1 && wm.input[1].kind == InputEvent::MouseMove &&
        wm.input[1].replacesMove) {
      wm.input.pop_front();
      continue;
    }
    Window* target = RouteLocked(e);
    if (!target || !target->queue || target->destroying) {
      wm.input.pop_front();
      continue;
    }
    if (target->queue != q) {
      target->queue->wake.notify_all();
      return false;
    }
    // The capture and keys take input without being asked.
    bool asks = e.kind != InputEvent::Key && target->handle != wm.capture && target->handle != e.hit && target->proc;
    if (asks) {
      AskHitTestLocked(target, guard);
      continue;
    }
    out = {target->handle, MessageOf(e.kind), nullptr, nullptr, e.time, e.position};
    bool doubleClick = e.kind == InputEvent::Button1Down && IsDoubleClickLocked(target->handle, e);
    if (doubleClick) out.msg = WM_BUTTON1DBLCLK;
    if (e.kind == InputEvent::Key) {
      out.mp1 = MPFROM2SHORT(e.flags, 1);
      out.mp2 = MPFROM2SHORT(e.character, e.virtualKey);
      out.ptl = wm.pointerPosition;
    } else if (e.kind == InputEvent::Wheel) {
      // A wheel notch scrolls the window under the pointer by a line, as
      // its vertical scroll bar would.
      out.mp1 = MPFROMLONG(target->id);
      out.mp2 = MPFROM2SHORT(0, e.wheelLines > 0 ? SB_LINEUP : SB_LINEDOWN);
    } else {
      POINTL origin = wm.ScreenOriginLocked(target);
      out.mp1 = MPFROM2SHORT(USHORT(e.position.x - origin.x), USHORT(e.position.y - origin.y));
      out.mp2 = MPFROM2SHORT(0, e.flags);
    }
    // Input waits its turn: what is not asked for now stays first in line.
    if (!filter.MatchesLocked(out)) return false;
    if (remove) {
      wm.input.pop_front();
      if (IsPress(e.kind)) q->pressedFrame = InactiveFrameLocked(target);
      // A third press in a row starts a new pair.
      if (e.kind == InputEvent::Button1Down) wm.lastPress = doubleClick ? ButtonPress{} : ButtonPress{target->handle, e.time, e.position};
    }
    return true;
  }
  return false;
}

}  // namespace pm
