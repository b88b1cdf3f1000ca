#pragma once
// C_WINDOW: an object bound to a PM window, whose messages reach it through
// a message table and, for WM_COMMAND, a command table.
//
// Binding: the object pointer lives in window word 0 of its window. Create
// stores the handles and, when the object has a message table, sends the
// window WM_USER with the object in mp1; the library's window procedure
// stores it there and dispatches from then on. Every WM_USER a framework
// window receives rebinds it, so programs use WM_USER+1 and above (the
// library itself uses WM_USER+1 to WM_USER+4).
//
// Dispatch (WindowProc): the message table is walked in order; for
// WM_COMMAND the command table (matched on the low 16 bits of mp1) is tried
// before each entry, so a command found there wins, a missing one falls
// through to a WM_COMMAND entry of the message table, and an empty message
// table sends everything to the default procedure. The first matching
// entry wins; its result is the window procedure's result.
#include <vistrel/export.h>
#include <vistrel/msgtable.h>

#include <platform/pm.h>

class VISTREL_EXPORT C_WINDOW {
 public:
  C_WINDOW();
  C_WINDOW(T_MSG_TABLE* table);
  // Leaves the PM window alone, but unbinds it first when its window word
  // still names this object, so that no later message reaches freed memory.
  ~C_WINDOW();

  ULONG ParentWindow();
  ULONG Window();
  void Window(ULONG hwnd);
  void ParentWindow(ULONG hwnd);
  MRESULT SendMsg(ULONG msg, void* mp1, void* mp2);
  BOOL PostMsg(ULONG msg, void* mp1, void* mp2);
  void SetText(const char* text);
  // Returns the number of characters copied.
  int GetText(char* buffer, int size);
  // Show, Hide and Update act on parentWindow: for a standard window, its
  // frame.
  void Show();
  void Hide();
  void Update();
  const char* ClassName();
  void ClassName(const char* name);
  void QuerySizePosition(int* x, int* y, int* cx, int* cy);
  void QuerySize(int* cx, int* cy);
  void QueryPosition(int* x, int* y);
  // Colours are presentation parameters of the window itself; the queries
  // leave their outputs untouched when the window has no colour of its own.
  void SetForegroundColor(unsigned char red, unsigned char green, unsigned char blue);
  void QueryForegroundColor(unsigned char* red, unsigned char* green, unsigned char* blue);
  void SetBackgroundColor(unsigned char red, unsigned char green, unsigned char blue);
  void QueryBackgroundColor(unsigned char* red, unsigned char* green, unsigned char* blue);
  // "10.Helv": the point size, a dot and the face name.
  void SetFont(const char* font);
  void Create(ULONG parentWindow, ULONG window);
  // Destroys the parent of window: for a standard window, the frame with
  // its client.
  void Destroy();
  void MessageTable(T_MSG_TABLE* table);
  void CommandTable(T_MSG_TABLE* table);
  // Registers the class with the library's window procedure and makes it
  // this object's class.
  BOOL Register(const char* name);
  void Invalidate();

  virtual MRESULT WindowProc(ULONG msg, void* mp1, void* mp2);

 protected:
  HWND parentWindow;
  HWND window;
  const char* className;  // a registered name, or a preregistered class id
  T_MSG_TABLE* messageTable;
  T_MSG_TABLE* commandTable;
};
