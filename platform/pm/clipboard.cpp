// The clipboard: text shared between the windows of the process. It has a
// lock of its own, since nothing in it touches windows.
#include "windowmanager.h"

#include <cstring>
#include <optional>

namespace pm {

namespace {

struct Clipboard {
  std::mutex lock;
  HAB holder = NULLHANDLE;  // the anchor block that has it open
  std::optional<std::string> text;
};

Clipboard& TheClipboard() {
  static Clipboard* clipboard = new Clipboard;  // outlives ending threads
  return *clipboard;
}

// The caller's own anchor block holds the clipboard open.
bool HeldBy(const Clipboard& c, HAB hab) { return hab != NULLHANDLE && hab == CurrentAnchor() && c.holder == hab; }

// Changes the clipboard when the caller holds it open.
template <class Change>
BOOL WhileHeld(HAB hab, Change change) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> guard(c.lock);
  if (!HeldBy(c, hab)) return FALSE;
  change(c);
  return TRUE;
}

}  // namespace

void CloseClipboardOf(HAB hab) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> guard(c.lock);
  if (c.holder == hab) c.holder = NULLHANDLE;
}

}  // namespace pm

using namespace pm;

extern "C" {

BOOL WinOpenClipbrd(HAB hab) {
  if (hab == NULLHANDLE || hab != CurrentAnchor()) return FALSE;
  // A text another desktop program copied since is what a paste finds. The
  // backend never takes the clipboard's lock, so it is asked outside it.
  std::string desktopText;
  bool fromDesktop = Wm().backend->FetchClipboard(desktopText);
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> guard(c.lock);
  if (c.holder != NULLHANDLE && c.holder != hab) return FALSE;
  c.holder = hab;
  if (fromDesktop) c.text = std::move(desktopText);
  return TRUE;
}

BOOL WinCloseClipbrd(HAB hab) {
  return WhileHeld(hab, [](Clipboard& c) { c.holder = NULLHANDLE; });
}

BOOL WinEmptyClipbrd(HAB hab) {
  return WhileHeld(hab, [](Clipboard& c) { c.text.reset(); });
}

BOOL WinSetClipbrdData(HAB hab, ULONGPTR ulData, ULONG fmt, ULONG rgfFmtInfo) {
  if (fmt != CF_TEXT || (ulData && rgfFmtInfo != CFI_POINTER)) return FALSE;
  return WhileHeld(hab, [ulData](Clipboard& c) {
    if (ulData) c.text = reinterpret_cast<const char*>(ulData);
    else c.text.reset();
    if (c.text) Wm().backend->PublishClipboard(*c.text);
  });
}

ULONGPTR WinQueryClipbrdData(HAB hab, ULONG fmt) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> guard(c.lock);
  if (fmt != CF_TEXT || !HeldBy(c, hab) || !c.text) return 0;
  return reinterpret_cast<ULONGPTR>(c.text->c_str());
}

}  // extern "C"
