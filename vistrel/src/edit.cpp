#include <vistrel/edit.h>

#include "controls.h"

C_EDIT::C_EDIT(C_WINDOW* parent, int id, int style) : C_WINDOW_CHILD(parent, nullptr) {
  CreateControl(*this, WC_ENTRYFIELD, id, style, "");
}

C_EDIT::C_EDIT(C_WINDOW* parent, int id) : C_WINDOW_CHILD(parent, nullptr) {
  CreateControl(*this, WC_ENTRYFIELD, id, int(WS_VISIBLE | ES_MARGIN | ES_AUTOSCROLL), " ");
}

C_EDIT::C_EDIT(C_DIALOG* dialog, int id) : C_WINDOW_CHILD(dialog, nullptr) {
  className = WC_ENTRYFIELD;
  AttachToDialogControl(*this, dialog, id);
}
