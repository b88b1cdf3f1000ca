#include <vistrel/windowchild.h>

#include "stylebits.h"

C_WINDOW_CHILD::C_WINDOW_CHILD() : parentObject(nullptr) {}

C_WINDOW_CHILD::C_WINDOW_CHILD(T_MSG_TABLE* table) : C_WINDOW(table), parentObject(nullptr) {}

C_WINDOW_CHILD::C_WINDOW_CHILD(C_WINDOW* parent, T_MSG_TABLE* table) : C_WINDOW(table), parentObject(parent) {}

void C_WINDOW_CHILD::ParentObject(C_WINDOW* parent) { parentObject = parent; }

C_WINDOW* C_WINDOW_CHILD::ParentObject() { return parentObject; }

void C_WINDOW_CHILD::Create(int id, int style, const char* text, int x, int y, int cx, int cy) {
  HWND parent = parentObject->Window();
  HWND child = WinCreateWindow(parent, className, text, StyleBits(style), x, y, cx, cy, parent, HWND_TOP,
                               static_cast<ULONG>(id), nullptr, nullptr);
  C_WINDOW::Create(parent, child);
}

void C_WINDOW_CHILD::SetSizePosition(int x, int y, int cx, int cy) {
  WinSetWindowPos(window, HWND_TOP, x, y, cx, cy, SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW);
}

void C_WINDOW_CHILD::SetPosition(int x, int y) { WinSetWindowPos(window, HWND_TOP, x, y, 0, 0, SWP_MOVE); }

void C_WINDOW_CHILD::SetSize(int cx, int cy) { WinSetWindowPos(window, HWND_TOP, 0, 0, cx, cy, SWP_SIZE); }
