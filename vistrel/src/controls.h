#pragma once
// How the control wrappers come to their controls: a new control at (0, 0)
// of 90 × 30 pixels in the parent object's window, placed by the program
// afterwards, or the control of that id in a dialog.
#include <vistrel/dialog.h>

void CreateControl(C_WINDOW_CHILD& control, const char* pmClass, int id, int style, const char* text);
void AttachToDialogControl(C_WINDOW& control, C_DIALOG* dialog, int id);

// A control's answer as the wrappers return it: a 32-bit result, so that -1
// stays -1 in a long.
inline long ControlResult(MRESULT result) { return static_cast<LONG>(LONGFROMMR(result)); }
