#pragma once
// C_LISTBOX: a wrapper of PM's list box. Each operation sends one list-box
// message and returns the control's answer unchanged. Indexes and counts
// travel in 16 bits; PM's special indexes (LIT_END, LIT_SORTASCENDING,
// LIT_FIRST, ...) are the negative numbers it defines.
#include <vistrel/windowchild.h>

class C_DIALOG;

class VISTREL_EXPORT C_LISTBOX : public C_WINDOW_CHILD {
 public:
  // A new list box in the parent's window, with the style as given (include
  // WS_VISIBLE to see it) or the default WS_VISIBLE | LS_NOADJUSTPOS.
  C_LISTBOX(C_WINDOW* parent, int id, int style);
  C_LISTBOX(C_WINDOW* parent, int id);
  // The list box of a dialog; nothing is created.
  C_LISTBOX(C_DIALOG* dialog, int id);

  long Insert(const char* text, int index);
  long Delete(int index);
  long DeleteAll();
  long Select(int index, ULONG select);
  long Selection(int start);
  long ItemCount();
  long ItemText(int index, char* buffer, int size);
};
