#pragma once
// C_BUTTON_TBAR: a picture button of 32 × 32 pixels in a toolbar (its
// parent object). It draws one of three pointer resources by its state,
// shows its help text through the toolbar while the mouse is over it, and
// reports a press and a click to the toolbar.
#include <vistrel/windowchild.h>

class VISTREL_EXPORT C_BUTTON_TBAR : public C_WINDOW_CHILD {
 public:
  C_BUTTON_TBAR();
  C_BUTTON_TBAR(C_WINDOW* toolbar);
  ~C_BUTTON_TBAR();

  // Copies the text, creates the button's window (class "TBarButton") at
  // (x, y) of the toolbar and puts it in state 1 (up).
  void Initialize(int id, int x, int y, int pointerUp, int pointerDown, int pointerDisabled, const char* text);
  MRESULT MsgMouseMove(void* mp1, void* mp2);
  MRESULT MsgPaint(void* mp1, void* mp2);
  MRESULT MsgButton1Down(void* mp1, void* mp2);
  MRESULT MsgButton1Up(void* mp1, void* mp2);
  // 1 up, 2 down, anything else disabled; redraws the button.
  void State(int state);
  // Up becomes down and down up; a disabled button stays as it is.
  void Toggle();

 protected:
  friend class C_TOOLBAR;

  int id;
  int x;
  int y;
  int state;
  int pointerUp;
  int pointerDown;
  int pointerDisabled;
  char* helpText;  // owned; null when the text was empty
};
