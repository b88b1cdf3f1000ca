#pragma once
// What the entry field, list box, scroll bar and slider share: their state
// object behind a window word and notifications to the owner.
#include <platform/pm.h>

namespace pm {

// Word 0 (QWL_USER) stays the program's; the control's state follows it.
constexpr LONG kStateWord = 8;
constexpr ULONG kControlWords = 16;

template <class State>
State* StateOf(HWND hwnd) {
  return static_cast<State*>(WinQueryWindowPtr(hwnd, kStateWord));
}

// Made on WM_CREATE, gone on WM_DESTROY.
template <class State, class... Args>
State* AttachState(HWND hwnd, Args&&... args) {
  State* state = new State(static_cast<Args&&>(args)...);
  WinSetWindowPtr(hwnd, kStateWord, state);
  return state;
}
template <class State>
void DetachState(HWND hwnd) {
  delete StateOf<State>(hwnd);
  WinSetWindowPtr(hwnd, kStateWord, nullptr);
}

// WM_CONTROL to the owner: id and code in mp1, the control in mp2.
MRESULT NotifyOwner(HWND hwnd, USHORT code);
// Sends the control's owner msg with the control's id in mp1; nullptr
// without an owner.
MRESULT AskOwner(HWND hwnd, ULONG msg, MPARAM mp2);

inline RECTL Inset(RECTL r, LONG by) { return {r.xLeft + by, r.yBottom + by, r.xRight - by, r.yTop - by}; }

}  // namespace pm
