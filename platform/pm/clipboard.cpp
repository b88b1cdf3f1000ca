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
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> guard(c.lock);
  if (c.holder != NULLHANDLE && c.holder != hab) return FALSE;
  c.holder = hab;
  return TRUE;
}

BOOL WinCloseClipbrd(HAB hab) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> guard(c.lock);
  if (!HeldBy(c, hab)) return FALSE;
  c.holder = NULLHANDLE;
  return TRUE;
}

BOOL WinEmptyClipbrd(HAB hab) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> guard(c.lock);
  if (!HeldBy(c, hab)) return FALSE;
  c.text.reset();
  return TRUE;
}

BOOL WinSetClipbrdData(HAB hab, ULONG ulData, ULONG fmt, ULONG rgfFmtInfo) {
  if (fmt != CF_TEXT || (ulData && rgfFmtInfo != CFI_POINTER)) return FALSE;
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> guard(c.lock);
  if (!HeldBy(c, hab)) return FALSE;
  if (ulData) c.text = reinterpret_cast<const char*>(ulData);
  else c.text.reset();
  return TRUE;
}

ULONG WinQueryClipbrdData(HAB hab, ULONG fmt) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> guard(c.lock);
  if (fmt != CF_TEXT || !HeldBy(c, hab) || !c.text) return 0;
  return reinterpret_cast<ULONG>(c.text->c_str());
}

}  // extern "C"
