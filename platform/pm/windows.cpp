// Window classes, creating and destroying windows, window words, the tree,
// window text and the default window procedure.
#include "windowmanager.h"

#include <atomic>
#include <cstring>

namespace pm {

std::string ClassKey(PCSZ name) {
  uintptr_t value = reinterpret_cast<uintptr_t>(name);
  if ((value >> 16) == 0xFFFF) return "#" + std::to_string(value & 0xFFFF);
  return name;
}

namespace {

void InsertChildLocked(Window* parent, Window* w, HWND behind) {
  auto& siblings = parent->children;
  auto at = siblings.begin();
  if (behind == HWND_BOTTOM) {
    at = siblings.end();
  } else if (behind != HWND_TOP) {
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](Window* s) { return s->handle == behind; });
    if (it != siblings.end()) at = it + 1;
  }
  siblings.insert(at, w);
}

void ApplyPresParams(Window* w, const PRESPARAMS* params) {
  if (!params) return;
  const BYTE* p = reinterpret_cast<const BYTE*>(params->aparam);
  const BYTE* end = p + params->cb;
  constexpr size_t header = offsetof(PARAM, ab);
  while (p + header <= end) {
    PARAM param;
    std::memcpy(&param, p, header);
    if (p + header + param.cb > end) break;
    w->presParams[param.id].assign(p + header, p + header + param.cb);
    p += header + param.cb;
  }
}

// A value from the class's window words at a byte offset; 0 outside them.
template <class T>
T ReadWindowWord(HWND hwnd, LONG index) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.FindLocked(hwnd);
  if (!w || index < 0 || size_t(index) + sizeof(T) > w->words.size()) return 0;
  T value;
  std::memcpy(&value, w->words.data() + index, sizeof value);
  return value;
}

// Window procedures that keep an object in a window word read it on every
// message. The last word a thread read (a ULONG or a pointer) is kept, with
// the count of word writes and window destructions (anywhere) it was read
// at; while that count stands, the word cannot have changed and no lock is
// needed.
std::atomic<uint64_t> wordChanges{0};

struct RememberedWord {
  HWND hwnd = NULLHANDLE;
  LONG index = 0;
  size_t size = 0;
  uint64_t changes = ~uint64_t{0};
  uint64_t bits = 0;
};
// Initial-exec: the library is loaded with the program, and the look-up of a
// dynamic thread-local would cost as much as the lock it saves.
[[gnu::tls_model("initial-exec")]] thread_local RememberedWord rememberedWord;

template <class T>
T ReadRememberedWord(HWND hwnd, LONG index) {
  static_assert(sizeof(T) <= sizeof(uint64_t));
  RememberedWord& r = rememberedWord;
  T value;
  if (r.hwnd == hwnd && r.index == index && r.size == sizeof(T) &&
      r.changes == wordChanges.load(std::memory_order_acquire)) {
    std::memcpy(&value, &r.bits, sizeof value);
    return value;
  }
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.FindLocked(hwnd);
  if (!w || index < 0 || size_t(index) + sizeof(T) > w->words.size()) return 0;
  std::memcpy(&value, w->words.data() + index, sizeof value);
  r = {hwnd, index, sizeof(T), wordChanges.load(std::memory_order_relaxed), 0};
  std::memcpy(&r.bits, &value, sizeof value);
  return value;
}

template <class T>
BOOL WriteWindowWord(HWND hwnd, LONG index, T value) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.windows.Find(hwnd);
  if (!w || index < 0 || size_t(index) + sizeof value > w->words.size()) return FALSE;
  std::memcpy(w->words.data() + index, &value, sizeof value);
  wordChanges.fetch_add(1, std::memory_order_release);
  return TRUE;
}

// One of the window's own fields, which the negative window word indexes
// reach.
template <class Field>
BOOL SetWindowField(HWND hwnd, Field Window::*field, Field value) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.windows.Find(hwnd);
  if (!w) return FALSE;
  w->*field = value;
  return TRUE;
}

// Moves w from the list of the windows its owner owns to newOwner's.
void SetOwnerLocked(Window* w, HWND newOwner) {
  WindowManager& wm = Wm();
  // An owner being destroyed gives up its list whole.
  if (Window* old = wm.windows.Find(w->owner); old && !old->destroying) std::erase(old->owned, w->handle);
  w->owner = newOwner;
  if (Window* owner = wm.windows.Find(newOwner)) owner->owned.push_back(w->handle);
}

// Forgets the window everywhere the window manager remembers it. What it
// costs depends on the window, not on how many others there are.
void UnlinkLocked(Window* w) {
  WindowManager& wm = Wm();
  Window* parent = w->parent;
  if (parent) {
    // A parent that goes as well is repainted over as a whole.
    if (!parent->destroying && wm.ShowingLocked(w))
      wm.InvalidateLocked(parent, Rect{w->x, w->y, w->x + w->cx, w->y + w->cy}, true);
    // Searched from the top: a tree is freed from its last child back.
    auto& siblings = parent->children;
    siblings.erase(std::prev(std::find(siblings.rbegin(), siblings.rend(), w).base()));
  }
  SetOwnerLocked(w, NULLHANDLE);
  for (HWND h : w->owned)
    if (Window* o = wm.windows.Find(h); o && o->owner == w->handle) o->owner = NULLHANDLE;
  w->owned.clear();
  ClearInvalidLocked(w);
  // Spaces never released go with their window, or the table fills up.
  for (HPS hps : w->spaces) wm.spaces.Remove(hps);
  w->spaces.clear();
  if (wm.focus == w->handle) wm.focus = NULLHANDLE;
  if (wm.capture == w->handle) wm.capture = NULLHANDLE;
  if (wm.active == w->handle) wm.SetActiveLocked(NULLHANDLE);
  if (w->queue) {
    AbandonMessagesLocked(w->queue, w->handle);
    // A modal loop of the window's thread may be waiting for this; the test
    // driver must not take that thread for idle before it has looked.
    w->queue->waiting = false;
    w->queue->wake.notify_all();
  }
  StopWindowTimersLocked(w->handle);
}

// A window hears WM_DESTROY before its children and the windows it owns, and
// each of them before its own: while a window answers it, everything below
// it still exists. Collects the windows in the order they heard it.
void SendDestroy(HWND hwnd, std::vector<HWND>& doomed) {
  WindowManager& wm = Wm();
  {
    std::lock_guard<std::mutex> guard(wm.lock);
    Window* w = wm.windows.Find(hwnd);
    if (!w || w->destroying) return;
    w->destroying = true;
  }
  doomed.push_back(hwnd);
  WinSendMsg(hwnd, WM_DESTROY, nullptr, nullptr);
  // The children and owned windows as they are now, then again for any that
  // a WM_DESTROY made meanwhile, so each round is one pass over the lists.
  for (;;) {
    std::vector<HWND> next;
    {
      std::lock_guard<std::mutex> guard(wm.lock);
      Window* w = wm.windows.Find(hwnd);
      if (!w) return;
      for (Window* c : w->children)
        if (!c->destroying) next.push_back(c->handle);
      for (HWND h : w->owned)
        if (Window* o = wm.windows.Find(h); o && o->owner == hwnd && !o->destroying) next.push_back(h);
    }
    if (next.empty()) return;
    for (HWND h : next) SendDestroy(h, doomed);
  }
}

// Everything that heard WM_DESTROY is freed once all of it has, the last to
// hear it first, so children go before their parents.
void DestroyTree(HWND hwnd) {
  std::vector<HWND> doomed;
  SendDestroy(hwnd, doomed);
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
    Window* w = wm.windows.Find(*it);
    if (!w) continue;
    // What is left was reached through an owner that leads back here and
    // is freed further on: it waits on the desktop meanwhile.
    for (Window* c : w->children) {
      c->parent = &wm.desktop;
      wm.desktop.children.insert(wm.desktop.children.begin(), c);
    }
    w->children.clear();
    UnlinkLocked(w);
    wm.windows.Remove(*it);
  }
  wordChanges.fetch_add(1, std::memory_order_release);
}

}  // namespace

const WindowClass* WindowManager::FindClassLocked(PCSZ name) const {
  if (!name) return nullptr;
  std::string key = ClassKey(name);
  for (const WindowClass& c : classes)
    if (c.name == key) return &c;
  return nullptr;
}

void DestroyQueueWindows(Queue* q) {
  WindowManager& wm = Wm();
  for (;;) {
    HWND top = NULLHANDLE;
    {
      std::lock_guard<std::mutex> guard(wm.lock);
      wm.windows.ForEach([&](Window& w) {
        if (!top && w.queue == q && !w.destroying && (!w.parent || w.parent->queue != q)) top = w.handle;
      });
    }
    if (!top) return;
    DestroyTree(top);
  }
}

}  // namespace pm

using namespace pm;

extern "C" {

BOOL WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData) {
  // Every window of the class carries its words: a size beyond any real
  // need is a mistake, refused before the first window fails to get them.
  if (!pszClassName || !pfnWndProc || cbWindowData > kMaxWindowWords) return FALSE;
  std::string key = ClassKey(pszClassName);
  if (key.empty()) return FALSE;
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  // Registering a class again replaces it for windows created from now on.
  for (WindowClass& c : wm.classes)
    if (c.name == key) {
      c = {key, pfnWndProc, flStyle, cbWindowData};
      return TRUE;
    }
  wm.classes.push_back({key, pfnWndProc, flStyle, cbWindowData});
  return TRUE;
}

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx,
                     LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                     PVOID pPresParams) {
  Queue* q = CurrentQueue();
  if (!q) return NULLHANDLE;
  WindowManager& wm = Wm();
  HWND hwnd;
  {
    std::lock_guard<std::mutex> guard(wm.lock);
    Window* parent = wm.FindLocked(hwndParent);
    const WindowClass* cls = wm.FindClassLocked(pszClass);
    if (!parent || parent->destroying || !cls) return NULLHANDLE;
    auto w = std::make_unique<Window>();
    Window* raw = w.get();
    raw->parent = parent;
    raw->queue = q;
    raw->className = cls->name;
    raw->classStyle = cls->style;
    raw->proc = cls->proc;
    raw->style = flStyle;
    raw->id = USHORT(id);  // ids are 16 bits, whatever the caller passed
    raw->x = x;
    raw->y = y;
    raw->cx = std::max<LONG>(cx, 0);
    raw->cy = std::max<LONG>(cy, 0);
    raw->text = pszName ? pszName : "";
    raw->words.assign(cls->cbWindowData, 0);
    ApplyPresParams(raw, static_cast<const PRESPARAMS*>(pPresParams));
    hwnd = wm.windows.Add(std::move(w));
    if (!hwnd) return NULLHANDLE;
    raw->handle = hwnd;
    if (wm.FindLocked(hwndOwner)) SetOwnerLocked(raw, hwndOwner);
    InsertChildLocked(parent, raw, hwndInsertBehind);
  }
  CREATESTRUCT cs{hwndParent, hwndOwner, hwndInsertBehind, pszClass, pszName, flStyle, x, y, cx, cy,
                  id, pCtlData, pPresParams};
  // A procedure refuses its window by answering WM_CREATE with TRUE.
  if (WinSendMsg(hwnd, WM_CREATE, pCtlData, &cs)) {
    WinDestroyWindow(hwnd);
    return NULLHANDLE;
  }
  SWP proposed{};
  WinQueryWindowPos(hwnd, &proposed);  // where WM_CREATE left it
  proposed.fl = SWP_MOVE | SWP_SIZE;
  WinSendMsg(hwnd, WM_ADJUSTWINDOWPOS, &proposed, nullptr);
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.windows.Find(hwnd);
  if (!w) return NULLHANDLE;
  // Creation sends no WM_SIZE: the window takes the adjusted place as its first.
  w->x = proposed.x;
  w->y = proposed.y;
  wm.ResizeLocked(w, proposed.cx, proposed.cy);
  wm.InvalidateLocked(w, w->Bounds(), true);
  return hwnd;
}

BOOL WinDestroyWindow(HWND hwnd) {
  WindowManager& wm = Wm();
  {
    std::lock_guard<std::mutex> guard(wm.lock);
    Window* w = wm.windows.Find(hwnd);
    // Only the thread a window belongs to may destroy it.
    if (!w || w->destroying || w->queue != CurrentQueue()) return FALSE;
  }
  DestroyTree(hwnd);
  return TRUE;
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  DefaultProcScope scope;
  WindowManager& wm = Wm();
  switch (msg) {
    case WM_SETWINDOWPARAMS: {
      auto* params = static_cast<WNDPARAMS*>(mp1);
      if (!params || !(params->fsStatus & WPM_TEXT)) return MRFROMLONG(FALSE);
      std::lock_guard<std::mutex> guard(wm.lock);
      Window* w = wm.FindLocked(hwnd);
      if (!w) return MRFROMLONG(FALSE);
      w->text = params->pszText ? std::string(params->pszText, strnlen(params->pszText, params->cchText))
                                : std::string();
      if (hwnd == wm.active) wm.RefreshTitleLocked();
      return MRFROMLONG(TRUE);
    }
    case WM_QUERYWINDOWPARAMS: {
      auto* params = static_cast<WNDPARAMS*>(mp1);
      if (!params) return MRFROMLONG(FALSE);
      std::lock_guard<std::mutex> guard(wm.lock);
      Window* w = wm.FindLocked(hwnd);
      if (!w) return MRFROMLONG(FALSE);
      if (params->fsStatus & WPM_TEXT) {
        if (!params->pszText || params->cchText == 0) return MRFROMLONG(FALSE);
        size_t n = std::min<size_t>(w->text.size(), params->cchText - 1);
        std::memcpy(params->pszText, w->text.data(), n);
        params->pszText[n] = '\0';
        params->cchText = ULONG(n);  // below the ULONG it was
      } else if (params->fsStatus & WPM_CCHTEXT) {
        params->cchText = ULONG(std::min<size_t>(w->text.size(), ~ULONG{0}));
      }
      return MRFROMLONG(TRUE);
    }
    case WM_PAINT: {
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
      WinEndPaint(hps);
      return nullptr;
    }
    case WM_CLOSE:
      WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
      return nullptr;
    case WM_CHAR: {
      // Keys nobody took go up to the parent.
      HWND parent = WinQueryWindow(hwnd, QW_PARENT);
      if (parent == NULLHANDLE || parent == HWND_DESKTOP) return MRFROMLONG(FALSE);
      return WinSendMsg(parent, msg, mp1, mp2);
    }
    case WM_MOUSEMOVE:
      WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
      return MRFROMLONG(TRUE);
    case WM_MENUSELECT:
      // A chosen menu item goes on to its command.
      return MRFROMLONG(TRUE);
    default:
      return nullptr;
  }
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
  if (!pfnwp) return nullptr;
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.windows.Find(hwnd);
  if (!w) return nullptr;
  PFNWP old = w->proc;
  w->proc = pfnwp;
  return old;
}

BOOL WinIsWindow(HAB, HWND hwnd) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  return wm.FindLocked(hwnd) != nullptr;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
  if (index != QWL_STYLE) return WriteWindowWord(hwnd, index, ul);
  return SetWindowField(hwnd, &Window::style, ul);
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
  if (index == QWL_STYLE || index == QWS_ID || index == QWL_HMQ) {
    WindowManager& wm = Wm();
    std::lock_guard<std::mutex> guard(wm.lock);
    Window* w = wm.FindLocked(hwnd);
    if (!w) return 0;
    if (index == QWL_HMQ) return w->queue ? w->queue->handle : NULLHANDLE;
    return index == QWL_STYLE ? w->style : w->id;
  }
  return ReadRememberedWord<ULONG>(hwnd, index);
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) { return WriteWindowWord(hwnd, index, p); }

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
  if (index == QWP_PFNWP) {
    WindowManager& wm = Wm();
    std::lock_guard<std::mutex> guard(wm.lock);
    Window* w = wm.FindLocked(hwnd);
    return w ? reinterpret_cast<PVOID>(w->proc) : nullptr;
  }
  return ReadRememberedWord<PVOID>(hwnd, index);
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
  if (index == QWS_ID) return static_cast<USHORT>(WinQueryWindowULong(hwnd, QWS_ID));
  return ReadWindowWord<USHORT>(hwnd, index);
}

BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
  if (index != QWS_ID) return WriteWindowWord(hwnd, index, us);
  return SetWindowField(hwnd, &Window::id, us);
}

LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch) {
  if (!pch || cchMax <= 0) return 0;
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.FindLocked(hwnd);
  if (!w) return 0;
  size_t n = std::min<size_t>(w->className.size(), cchMax - 1);
  std::memcpy(pch, w->className.data(), n);
  pch[n] = '\0';
  return static_cast<LONG>(n);
}

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.FindLocked(hwnd);
  if (!w) return NULLHANDLE;
  auto sibling = [&](int step) -> HWND {
    if (!w->parent) return NULLHANDLE;
    auto& s = w->parent->children;
    auto it = std::find(s.begin(), s.end(), w);
    if (step < 0 && it == s.begin()) return NULLHANDLE;
    if (step > 0 && it + 1 == s.end()) return NULLHANDLE;
    return (*(it + step))->handle;
  };
  switch (cmd) {
    case QW_NEXT: return sibling(1);
    case QW_PREV: return sibling(-1);
    case QW_TOP: return w->children.empty() ? NULLHANDLE : w->children.front()->handle;
    case QW_BOTTOM: return w->children.empty() ? NULLHANDLE : w->children.back()->handle;
    case QW_OWNER: return wm.FindLocked(w->owner) ? w->owner : NULLHANDLE;
    case QW_PARENT: return w->parent ? w->parent->handle : NULLHANDLE;
    default: return NULLHANDLE;
  }
}

HWND WinWindowFromID(HWND hwndParent, ULONG id) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* parent = wm.FindLocked(hwndParent);
  if (!parent) return NULLHANDLE;
  for (Window* c : parent->children)
    if (c->id == USHORT(id)) return c->handle;  // as the id was kept: 16 bits
  return NULLHANDLE;
}

BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.windows.Find(hwnd);
  if (!w || (hwndNewOwner && !wm.FindLocked(hwndNewOwner))) return FALSE;
  SetOwnerLocked(w, hwndNewOwner);
  return TRUE;
}

BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.windows.Find(hwnd);
  Window* parent = wm.FindLocked(hwndNewParent);
  if (!w || w->destroying || !parent || parent->destroying) return FALSE;
  for (const Window* p = parent; p; p = p->parent)
    if (p == w) return FALSE;
  if (parent == w->parent) return TRUE;
  if (wm.ShowingLocked(w)) wm.InvalidateLocked(w->parent, Rect{w->x, w->y, w->x + w->cx, w->y + w->cy}, true);
  auto& siblings = w->parent->children;
  siblings.erase(std::find(siblings.begin(), siblings.end(), w));
  w->parent = parent;
  InsertChildLocked(parent, w, HWND_TOP);
  if (wm.ShowingLocked(w)) wm.InvalidateLocked(w, w->Bounds(), true);
  else ClearInvalidLocked(w);
  return TRUE;
}

BOOL WinIsChild(HWND hwnd, HWND hwndParent) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.FindLocked(hwnd);
  if (!w) return FALSE;
  for (Window* p = w->parent; p; p = p->parent)
    if (p->handle == hwndParent) return TRUE;
  return FALSE;
}

HWND WinQueryObjectWindow(HWND) { return HWND_OBJECT; }

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
  WNDPARAMS params{WPM_TEXT, static_cast<ULONG>(pszText ? std::strlen(pszText) : 0), const_cast<PSZ>(pszText)};
  return WinSendMsg(hwnd, WM_SETWINDOWPARAMS, &params, nullptr) ? TRUE : FALSE;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
  if (!pchBuffer || cchBufferMax <= 0) return 0;
  pchBuffer[0] = '\0';
  WNDPARAMS params{WPM_TEXT, static_cast<ULONG>(cchBufferMax), pchBuffer};
  if (!WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, &params, nullptr)) return 0;
  return static_cast<LONG>(params.cchText);
}

LONG WinQueryWindowTextLength(HWND hwnd) {
  WNDPARAMS params{WPM_CCHTEXT, 0, nullptr};
  if (!WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, &params, nullptr)) return 0;
  return static_cast<LONG>(params.cchText);
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
  WindowManager& wm = Wm();
  bool changed;
  {
    std::lock_guard<std::mutex> guard(wm.lock);
    Window* w = wm.windows.Find(hwnd);
    if (!w) return FALSE;
    ULONG style = fEnable ? w->style & ~WS_DISABLED : w->style | WS_DISABLED;
    changed = style != w->style;
    w->style = style;
  }
  if (changed) WinSendMsg(hwnd, WM_ENABLE, MPFROMLONG(fEnable ? TRUE : FALSE), nullptr);
  return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  Window* w = wm.windows.Find(hwnd);
  return w && !(w->style & WS_DISABLED);
}

}  // extern "C"
