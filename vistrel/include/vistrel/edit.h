#pragma once
// C_EDIT: a wrapper of PM's entry field; its text is read and written with
// GetText and SetText.
#include <vistrel/windowchild.h>

class C_DIALOG;

class VISTREL_EXPORT C_EDIT : public C_WINDOW_CHILD {
 public:
  // A new, empty entry field with the style as given (include WS_VISIBLE).
  C_EDIT(C_WINDOW* parent, int id, int style);
  // A new entry field holding a single space, of style WS_VISIBLE |
  // ES_MARGIN | ES_AUTOSCROLL.
  C_EDIT(C_WINDOW* parent, int id);
  // The entry field of a dialog; nothing is created.
  C_EDIT(C_DIALOG* dialog, int id);
};
