// The system input queue: events from the display, routed to a window when
// a queue takes them out.
#include "windowmanager.h"

namespace pm {

namespace {

ULONG MessageOf(InputEvent::Kind kind) {
  switch (kind) {
    case InputEvent::MouseMove: return WM_MOUSEMOVE;
    case InputEvent::Button1Down: return WM_BUTTON1DOWN;
    case InputEvent::Button1Up: return WM_BUTTON1UP;
    case InputEvent::Key: return WM_CHAR;
  }
  return WM_NULL;
}

// Mouse input goes to the capture, else to the window under the pointer;
// keys to the focus window, else the active one.
Window* RouteLocked(const InputEvent& e) {
  WindowManager& wm = Wm();
  if (e.kind == InputEvent::Key) {
    if (Window* w = wm.windows.Find(wm.focus)) return w;
    return wm.windows.Find(wm.active);
  }
  if (Window* w = wm.windows.Find(wm.capture)) return w;
  Window* w = wm.WindowFromScreenPointLocked(&wm.desktop, e.position);
  // A disabled window takes no mouse input for itself or its children, as
  // an owner under a modal dialog.
  for (Window* a = w; a != &wm.desktop; a = a->parent)
    if (a->style & WS_DISABLED) return nullptr;
  return w == &wm.desktop ? nullptr : w;
}

}  // namespace

void DeliverInput(const display::InputEvent& event) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  InputEvent e{InputEvent::Key, wm.pointerPosition, event.flags, event.character, event.virtualKey};
  switch (event.kind) {
    case display::InputEvent::PointerMove: e.kind = InputEvent::MouseMove; break;
    case display::InputEvent::Button1Down: e.kind = InputEvent::Button1Down; break;
    case display::InputEvent::Button1Up: e.kind = InputEvent::Button1Up; break;
    case display::InputEvent::Key: break;
  }
  if (e.kind != InputEvent::Key) {
    // Rows count down from the top of the screen, y up from its bottom.
    e.position.x = std::clamp<LONG>(event.column, 0, wm.desktop.cx - 1);
    e.position.y = std::clamp<LONG>(wm.desktop.cy - 1 - event.row, 0, wm.desktop.cy - 1);
    wm.pointerPosition = e.position;
  }
  wm.input.push_back(e);
  // Whoever the event is for finds out when it looks.
  wm.queues.ForEach([](Queue& q) { q.wake.notify_all(); });
}

bool TakeInputLocked(Queue* q, QMSG& out, const MessageFilter& filter, bool remove) {
  WindowManager& wm = Wm();
  while (!wm.input.empty()) {
    const InputEvent e = wm.input.front();
    // Only the last of several moves in a row matters.
    if (e.kind == InputEvent::MouseMove && wm.input.size() > 1 && wm.input[1].kind == InputEvent::MouseMove) {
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
    out = {target->handle, MessageOf(e.kind), nullptr, nullptr, wm.time + 1, e.position};
    if (e.kind == InputEvent::Key) {
      out.mp1 = MPFROM2SHORT(e.flags, 1);
      out.mp2 = MPFROM2SHORT(e.character, e.virtualKey);
      out.ptl = wm.pointerPosition;
    } else {
      POINTL origin = wm.ScreenOriginLocked(target);
      out.mp1 = MPFROM2SHORT(USHORT(e.position.x - origin.x), USHORT(e.position.y - origin.y));
      out.mp2 = MPFROM2SHORT(0, 0);
    }
    // Input waits its turn: what is not asked for now stays first in line.
    if (!filter.MatchesLocked(out)) return false;
    if (remove) {
      wm.input.pop_front();
      ++wm.time;
    }
    return true;
  }
  return false;
}

}  // namespace pm
