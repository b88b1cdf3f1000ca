#pragma once
// C_WINDOW_CHILD: a window inside the window of another library object, its
// parent object. Every control of the library is one.
#include <vistrel/window.h>

class VISTREL_EXPORT C_WINDOW_CHILD : public C_WINDOW {
 public:
  C_WINDOW_CHILD();
  C_WINDOW_CHILD(T_MSG_TABLE* table);
  C_WINDOW_CHILD(C_WINDOW* parent, T_MSG_TABLE* table);

  void ParentObject(C_WINDOW* parent);
  C_WINDOW* ParentObject();
  // Creates the window, of className, as a child owned by the parent
  // object's window (which must exist), and binds the object to it.
  void Create(int id, int style, const char* text, int x, int y, int cx, int cy);
  // Act on the child's own window, in its parent's coordinates.
  void SetSizePosition(int x, int y, int cx, int cy);
  void SetPosition(int x, int y);
  void SetSize(int cx, int cy);

 protected:
  C_WINDOW* parentObject;  // not owned
};
