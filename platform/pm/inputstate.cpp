// What the last message a thread took out leaves behind for it: the
// pointer's position and the time, the modifier keys and the buttons, and
// the context menu that a click of button 2 or Shift+F10 asks for.
#include "windowmanager.h"

#include <utility>

namespace pm {

namespace {

constexpr USHORT kModifiers = KC_SHIFT | KC_CTRL | KC_ALT;

// The bit of a button's press or release in Queue::buttonsDown; 0 for
// other messages.
USHORT ButtonBit(ULONG msg, bool& down) {
  down = msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK || msg == WM_BUTTON2DOWN || msg == WM_BUTTON3DOWN;
  switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON1UP: return 1 << VK_BUTTON1;
    case WM_BUTTON2DOWN:
    case WM_BUTTON2UP: return 1 << VK_BUTTON2;
    case WM_BUTTON3DOWN:
    case WM_BUTTON3UP: return 1 << VK_BUTTON3;
    default: return 0;
  }
}

bool IsMouseMessage(ULONG msg) { return msg >= WM_MOUSEMOVE && msg <= WM_BUTTON3UP; }

}  // namespace

std::optional<QMSG> RememberTakenLocked(Queue* q, const QMSG& m) {
  q->lastTime = m.time;
  q->lastPosition = m.ptl;
  if (m.msg == WM_CHAR) q->keyFlags = USHORT(SHORT1FROMMP(m.mp1)) & kModifiers;
  if (!IsMouseMessage(m.msg)) return std::nullopt;
  q->keyFlags = USHORT(SHORT2FROMMP(m.mp2)) & kModifiers;
  bool down = false;
  USHORT bit = ButtonBit(m.msg, down);
  q->buttonsDown = down ? q->buttonsDown | bit : q->buttonsDown & ~bit;
  if (m.msg == WM_BUTTON2DOWN) q->button2Pressed = m.hwnd;
  if (m.msg != WM_BUTTON2UP) return std::nullopt;
  HWND pressed = std::exchange(q->button2Pressed, NULLHANDLE);
  if (pressed != m.hwnd) return std::nullopt;
  return QMSG{m.hwnd, WM_CONTEXTMENU, m.mp1, MPFROMSHORT(TRUE), m.time, m.ptl};
}

void TranslateContextMenuKey(QMSG& m) {
  USHORT flags = USHORT(SHORT1FROMMP(m.mp1));
  bool shiftF10 = (flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) && (flags & kModifiers) == KC_SHIFT &&
                  SHORT2FROMMP(m.mp2) == VK_F10;
  if (!shiftF10) return;
  m.msg = WM_CONTEXTMENU;
  m.mp1 = MPFROM2SHORT(0, 0);
  m.mp2 = MPFROMSHORT(FALSE);
}

}  // namespace pm

using namespace pm;

extern "C" {

BOOL WinQueryMsgPos(HAB hab, PPOINTL pptl) {
  if (!pptl) return FALSE;
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Queue* q = CurrentQueue();
  if (!q || q->hab != hab) return FALSE;
  *pptl = q->lastPosition;
  return TRUE;
}

ULONG WinQueryMsgTime(HAB hab) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Queue* q = CurrentQueue();
  return q && q->hab == hab ? q->lastTime : 0;
}

LONG WinGetKeyState(HWND, LONG vkey) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Queue* q = CurrentQueue();
  if (!q) return 0;
  bool down = false;
  switch (vkey) {
    case VK_SHIFT: down = q->keyFlags & KC_SHIFT; break;
    case VK_CTRL: down = q->keyFlags & KC_CTRL; break;
    case VK_ALT: down = q->keyFlags & KC_ALT; break;
    case VK_BUTTON1:
    case VK_BUTTON2:
    case VK_BUTTON3: down = q->buttonsDown & (1 << vkey); break;
    default: break;
  }
  return down ? 0x8000 : 0;
}

}  // extern "C"
