#include <vistrel/listbox.h>

#include "controls.h"

namespace {

// Indexes travel in the low 16 bits; the special ones are negative.
MPARAM Index(int index) { return MPFROM2SHORT(static_cast<USHORT>(index), 0); }

}  // namespace

C_LISTBOX::C_LISTBOX(C_WINDOW* parent, int id, int style) : C_WINDOW_CHILD(parent, nullptr) {
  CreateControl(*this, WC_LISTBOX, id, style, " ");
}

C_LISTBOX::C_LISTBOX(C_WINDOW* parent, int id) : C_LISTBOX(parent, id, int(WS_VISIBLE | LS_NOADJUSTPOS)) {}

C_LISTBOX::C_LISTBOX(C_DIALOG* dialog, int id) : C_WINDOW_CHILD(dialog, nullptr) {
  className = WC_LISTBOX;
  AttachToDialogControl(*this, dialog, id);
}

long C_LISTBOX::Insert(const char* text, int index) {
  return ControlResult(SendMsg(LM_INSERTITEM, Index(index), const_cast<char*>(text)));
}

long C_LISTBOX::Delete(int index) { return ControlResult(SendMsg(LM_DELETEITEM, Index(index), nullptr)); }

long C_LISTBOX::DeleteAll() { return ControlResult(SendMsg(LM_DELETEALL, nullptr, nullptr)); }

long C_LISTBOX::Select(int index, ULONG select) {
  return ControlResult(SendMsg(LM_SELECTITEM, Index(index), MPFROMLONG(select)));
}

long C_LISTBOX::Selection(int start) { return ControlResult(SendMsg(LM_QUERYSELECTION, Index(start), nullptr)); }

long C_LISTBOX::ItemCount() { return ControlResult(SendMsg(LM_QUERYITEMCOUNT, nullptr, nullptr)); }

long C_LISTBOX::ItemText(int index, char* buffer, int size) {
  return ControlResult(SendMsg(LM_QUERYITEMTEXT, MPFROM2SHORT(USHORT(index), USHORT(size)), buffer));
}
