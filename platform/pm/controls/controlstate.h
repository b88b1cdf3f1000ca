#pragma once
// What the system's controls share: their state object behind a window
// word, notifications to the owner and colours from presentation
// parameters.
#include <platform/pm.h>

namespace pm {

// Word 0 (QWL_USER) stays the program's; the control's state follows it.
constexpr LONG kStateWord = 8;
constexpr ULONG kControlWords = 16;

template <class State>
State* StateOf(HWND hwnd) {
  return reinterpret_cast<State*>(WinQueryWindowULong(hwnd, kStateWord));
}

// Made on WM_CREATE, gone on WM_DESTROY.
template <class State, class... Args>
State* AttachState(HWND hwnd, Args&&... args) {
  State* state = new State(static_cast<Args&&>(args)...);
  WinSetWindowULong(hwnd, kStateWord, reinterpret_cast<ULONG>(state));
  return state;
}
template <class State>
void DetachState(HWND hwnd) {
  delete StateOf<State>(hwnd);
  WinSetWindowULong(hwnd, kStateWord, 0);
}

// WM_CONTROL to the owner: id and code in mp1, the control in mp2.
MRESULT NotifyOwner(HWND hwnd, USHORT code);

// The window's presentation parameter as an RGB colour, else the fallback.
LONG PresColor(HWND hwnd, ULONG id, LONG fallback);

// A one-pixel frame just inside the rectangle.
void DrawFrame(HPS hps, const RECTL& r, LONG color);
// A raised (or, pressed, sunken) edge: light on top and left, dark below.
void DrawBevel(HPS hps, const RECTL& r, bool sunken);

inline RECTL Inset(RECTL r, LONG by) { return {r.xLeft + by, r.yBottom + by, r.xRight - by, r.yTop - by}; }

}  // namespace pm
