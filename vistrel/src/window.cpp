#include <vistrel/window.h>

#include "dispatch.h"

#include <cstdint>
#include <cstring>

namespace {

// Colours travel as the 32-bit value red × 65536 + green × 256 + blue.
void SetColor(HWND hwnd, ULONG attribute, unsigned char red, unsigned char green, unsigned char blue) {
  uint32_t value = (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
  WinSetPresParam(hwnd, attribute, sizeof value, &value);
}

// Only a colour set on the window itself counts; without one, the outputs
// keep what they held.
void QueryColor(HWND hwnd, ULONG attribute, unsigned char* red, unsigned char* green, unsigned char* blue) {
  uint32_t value = 0;
  if (WinQueryPresParam(hwnd, attribute, 0, nullptr, sizeof value, &value, QPF_NOINHERIT) != sizeof value) return;
  *red = static_cast<unsigned char>(value >> 16);
  *green = static_cast<unsigned char>(value >> 8);
  *blue = static_cast<unsigned char>(value);
}

SWP WindowPosition(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  return swp;
}

}  // namespace

C_WINDOW::C_WINDOW()
    : parentWindow(NULLHANDLE), window(NULLHANDLE), className(nullptr), messageTable(nullptr), commandTable(nullptr) {}

C_WINDOW::C_WINDOW(T_MSG_TABLE* table) : C_WINDOW() { messageTable = table; }

C_WINDOW::~C_WINDOW() {
  if (window && WinQueryWindowPtr(window, QWL_USER) == this)
    WinSetWindowPtr(window, QWL_USER, nullptr);
}

ULONG C_WINDOW::ParentWindow() { return parentWindow; }

ULONG C_WINDOW::Window() { return window; }

void C_WINDOW::Window(ULONG hwnd) { window = hwnd; }

void C_WINDOW::ParentWindow(ULONG hwnd) { parentWindow = hwnd; }

MRESULT C_WINDOW::SendMsg(ULONG msg, void* mp1, void* mp2) { return WinSendMsg(window, msg, mp1, mp2); }

BOOL C_WINDOW::PostMsg(ULONG msg, void* mp1, void* mp2) { return WinPostMsg(window, msg, mp1, mp2); }

void C_WINDOW::SetText(const char* text) { WinSetWindowText(window, text); }

int C_WINDOW::GetText(char* buffer, int size) { return WinQueryWindowText(window, size, buffer); }

void C_WINDOW::Show() { WinSetWindowPos(parentWindow, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE); }

void C_WINDOW::Hide() { WinShowWindow(parentWindow, FALSE); }

void C_WINDOW::Update() { WinUpdateWindow(parentWindow); }

const char* C_WINDOW::ClassName() { return className; }

void C_WINDOW::ClassName(const char* name) { className = name; }

void C_WINDOW::QuerySizePosition(int* x, int* y, int* cx, int* cy) {
  SWP swp = WindowPosition(window);
  *x = swp.x;
  *y = swp.y;
  *cx = swp.cx;
  *cy = swp.cy;
}

void C_WINDOW::QuerySize(int* cx, int* cy) {
  SWP swp = WindowPosition(window);
  *cx = swp.cx;
  *cy = swp.cy;
}

void C_WINDOW::QueryPosition(int* x, int* y) {
  SWP swp = WindowPosition(window);
  *x = swp.x;
  *y = swp.y;
}

void C_WINDOW::SetForegroundColor(unsigned char red, unsigned char green, unsigned char blue) {
  SetColor(window, PP_FOREGROUNDCOLOR, red, green, blue);
  Invalidate();
  Update();
}

void C_WINDOW::QueryForegroundColor(unsigned char* red, unsigned char* green, unsigned char* blue) {
  QueryColor(window, PP_FOREGROUNDCOLOR, red, green, blue);
}

void C_WINDOW::SetBackgroundColor(unsigned char red, unsigned char green, unsigned char blue) {
  SetColor(window, PP_BACKGROUNDCOLOR, red, green, blue);
  Invalidate();
  Update();
}

void C_WINDOW::QueryBackgroundColor(unsigned char* red, unsigned char* green, unsigned char* blue) {
  QueryColor(window, PP_BACKGROUNDCOLOR, red, green, blue);
}

void C_WINDOW::SetFont(const char* font) {
  WinSetPresParam(window, PP_FONTNAMESIZE, static_cast<ULONG>(std::strlen(font) + 1), const_cast<char*>(font));
}

void C_WINDOW::Create(ULONG parentWindow, ULONG window) {
  this->parentWindow = parentWindow;
  this->window = window;
  if (messageTable) WinSendMsg(window, WM_USER, this, nullptr);
}

void C_WINDOW::Destroy() { WinDestroyWindow(WinQueryWindow(window, QW_PARENT)); }

void C_WINDOW::MessageTable(T_MSG_TABLE* table) { messageTable = table; }

void C_WINDOW::CommandTable(T_MSG_TABLE* table) { commandTable = table; }

BOOL C_WINDOW::Register(const char* name) {
  className = name;
  // The window word holds the object pointer, so it is as wide as one.
  return WinRegisterClass(NULLHANDLE, name, FrameworkWindowProc, CS_SIZEREDRAW, sizeof(C_WINDOW*));
}

void C_WINDOW::Invalidate() { WinInvalidateRect(window, nullptr, TRUE); }

MRESULT FrameworkWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) WinSetWindowPtr(hwnd, QWL_USER, mp1);
  if (C_WINDOW* object = BoundObject<C_WINDOW>(hwnd)) return object->WindowProc(msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT C_WINDOW::WindowProc(ULONG msg, void* mp1, void* mp2) {
  MRESULT result;
  if (DispatchThroughTables(this, messageTable, commandTable, msg, mp1, mp2, &result)) return result;
  return WinDefWindowProc(window, msg, mp1, mp2);
}
