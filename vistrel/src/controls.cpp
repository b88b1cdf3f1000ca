#include "controls.h"

void CreateControl(C_WINDOW_CHILD& control, const char* pmClass, int id, int style, const char* text) {
  control.ClassName(pmClass);
  control.Create(id, style, text, 0, 0, 90, 30);
}

void AttachToDialogControl(C_WINDOW& control, C_DIALOG* dialog, int id) {
  control.Create(dialog->Window(), WinWindowFromID(dialog->Window(), static_cast<ULONG>(id)));
}
