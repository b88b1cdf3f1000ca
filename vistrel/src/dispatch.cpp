#include "dispatch.h"

#include <vistrel/dialog.h>

namespace {

const T_MSG_TABLE* FindEntry(const T_MSG_TABLE* table, ULONG msg) {
  for (; table->msg != 0; ++table)
    if (table->msg == msg) return table;
  return nullptr;
}

// The object a framework window's word 0 names, when its window is stored.
template <class Object>
Object* BoundObject(HWND hwnd) {
  auto* object = reinterpret_cast<Object*>(WinQueryWindowULong(hwnd, QWL_USER));
  return object && object->Window() != NULLHANDLE ? object : nullptr;
}

}  // namespace

bool DispatchThroughTables(C_WINDOW* object, T_MSG_TABLE* messageTable, T_MSG_TABLE* commandTable, ULONG msg,
                           void* mp1, void* mp2, MRESULT* result) {
  if (!messageTable || messageTable->msg == 0) return false;
  const T_MSG_TABLE* entry = nullptr;
  if (msg == WM_COMMAND && commandTable) entry = FindEntry(commandTable, static_cast<USHORT>(SHORT1FROMMP(mp1)));
  if (!entry) entry = FindEntry(messageTable, msg);
  if (!entry) return false;
  *result = (object->*entry->handler)(mp1, mp2);
  return true;
}

MRESULT FrameworkWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) WinSetWindowULong(hwnd, QWL_USER, LONGFROMMP(mp1));
  if (C_WINDOW* object = BoundObject<C_WINDOW>(hwnd)) return object->WindowProc(msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT FrameworkDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) WinSetWindowULong(hwnd, QWL_USER, LONGFROMMP(mp2));
  if (C_DIALOG* object = BoundObject<C_DIALOG>(hwnd)) return object->DialogProc(msg, mp1, mp2);
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
