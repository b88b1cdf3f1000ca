#pragma once
// T_MSG_TABLE: one entry of a message table or of a command table. A table
// is an array of entries ending with an entry whose msg is 0; the program
// owns it (normally a static array) and it must outlive every object that
// uses it.
#include <platform/pm.h>

#include <type_traits>

class C_WINDOW;

// A handler is a member function of the window object's class, called on
// the object with the message's two parameters; its result is the window
// procedure's. A virtual member function reaches the object's override.
typedef MRESULT (C_WINDOW::*T_MSG_HANDLER)(void* mp1, void* mp2);

struct T_MSG_TABLE {
  ULONG msg;  // a message number; in a command table, a command id
  T_MSG_HANDLER handler;
};

// A handler of a class derived from C_WINDOW as a table entry's handler:
//   {WM_PAINT, MsgHandler(&C_MAIN::MsgPaint)}
template <class W>
constexpr T_MSG_HANDLER MsgHandler(MRESULT (W::*handler)(void*, void*)) {
  static_assert(std::is_base_of_v<C_WINDOW, W>, "a handler belongs to a window class");
  return static_cast<T_MSG_HANDLER>(handler);
}
