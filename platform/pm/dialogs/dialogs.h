#pragma once
// What dialogs and message boxes share inside the window system.
#include <platform/pm.h>

#include <vector>

namespace pm {

// The dialog manager's keys: Tab and Shift+Tab over the tab stops, arrows
// within a group, Enter for the default button, Esc to cancel, mnemonics.
// True when the key was used.
bool DialogKey(HWND dlg, MPARAM mp1, MPARAM mp2);

// A visible, enabled child with WS_TABSTOP.
bool IsTabStop(HWND hwnd);
HWND FirstTabStop(HWND dlg);
// The dialog's children, top first: the order of its template.
std::vector<HWND> DialogChildren(HWND dlg);

}  // namespace pm
