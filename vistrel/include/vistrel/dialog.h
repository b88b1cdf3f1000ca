#pragma once
// C_DIALOG: a modal dialog loaded from a template of the program's
// resources, dispatched through the same tables as other windows.
//
// Order: construct with owner and tables; Create(id); Process; a handler
// calls Close(result); Process returns result. The dialog window outlives
// Process: the program destroys it with WinDestroyWindow(Window()).
//
// The object is bound while the template loads (WM_INITDLG), but dispatch
// starts only when Create has stored the window: the first message the
// tables see is Create's WM_USER.
#include <vistrel/windowchild.h>

class VISTREL_EXPORT C_DIALOG : public C_WINDOW_CHILD {
 public:
  C_DIALOG(C_WINDOW* owner, T_MSG_TABLE* table);

  void Create(int id);
  // Runs the modal loop until the dialog is dismissed; returns Close's
  // result.
  ULONG Process();
  // Unbinds the object (later messages get the default dialog procedure),
  // then dismisses the dialog.
  void Close(int result);
  // Table dispatch as WindowProc, with WinDefDlgProc as the default.
  MRESULT DialogProc(ULONG msg, void* mp1, void* mp2);
};
