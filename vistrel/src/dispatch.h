#pragma once
// The table dispatch that C_WINDOW::WindowProc and C_DIALOG::DialogProc
// share, and the two window procedures the library gives PM (each beside
// its class, so that the calls inside stay direct).
#include <vistrel/window.h>

// Finds the handler for a message as WindowProc describes (command table
// first for WM_COMMAND, but only while the message table has an entry;
// first match wins) and runs it on the object. False when no entry matched.
inline bool DispatchThroughTables(C_WINDOW* object, T_MSG_TABLE* messageTable, T_MSG_TABLE* commandTable, ULONG msg,
                                  void* mp1, void* mp2, MRESULT* result) {
  if (!messageTable || messageTable->msg == 0) return false;
  auto find = [](const T_MSG_TABLE* table, ULONG number) -> const T_MSG_TABLE* {
    for (; table->msg != 0; ++table)
      if (table->msg == number) return table;
    return nullptr;
  };
  const T_MSG_TABLE* entry = nullptr;
  if (msg == WM_COMMAND && commandTable) entry = find(commandTable, static_cast<USHORT>(SHORT1FROMMP(mp1)));
  if (!entry) entry = find(messageTable, msg);
  if (!entry) return false;
  *result = (object->*entry->handler)(mp1, mp2);
  return true;
}

// The object a framework window's word 0 names, when its window is stored.
template <class Object>
Object* BoundObject(HWND hwnd) {
  auto* object = static_cast<Object*>(WinQueryWindowPtr(hwnd, QWL_USER));
  return object && object->Window() != NULLHANDLE ? object : nullptr;
}

// The procedure of every class registered through C_WINDOW::Register: a
// WM_USER binds the window to the object in mp1, then every message goes to
// the bound object's WindowProc once its window is stored.
MRESULT FrameworkWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The procedure of every dialog loaded by C_DIALOG: WM_INITDLG binds the
// dialog to the object in mp2, then messages go to its DialogProc once its
// window is stored.
MRESULT FrameworkDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
