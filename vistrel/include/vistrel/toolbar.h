#pragma once
// C_TOOLBAR: a child window of picture buttons. Clicks reach the owner's
// window as WM_CONTROL (mp1: toolbar id in the low, button id in the high
// 16 bits); the owner turns them into WM_COMMAND with Control and a
// T_BUTTON_CMD_TABLE, so a button and a menu item end in the same command
// handler. While the mouse is over an active button its help text replaces
// the status line's own text, which comes back when the mouse moves onto
// the toolbar's own surface.
//
// Order: construct (hidden, 0 pixels wide); Status; CreateButtons (once);
// SetSizePosition to place and show it.
#include <vistrel/buttontable.h>
#include <vistrel/buttontbar.h>

class C_STATUS;

// Messages from the buttons to their toolbar.
constexpr ULONG UM_BMBUTTON = WM_USER + 2;       // posted: a click; mp1 button id
constexpr ULONG UM_BMTEXT = WM_USER + 3;         // sent: mp1 button id, mp2 its help text
constexpr ULONG UM_BMBUTTON1DOWN = WM_USER + 4;  // posted: a button went down

class VISTREL_EXPORT C_TOOLBAR : public C_WINDOW_CHILD {
 public:
  C_TOOLBAR(C_WINDOW* owner, int id, int height);
  // Destroys the button objects; their windows go with the toolbar's.
  ~C_TOOLBAR();

  MRESULT MsgCreate(void* mp1, void* mp2);
  MRESULT MsgBMButton(void* mp1, void* mp2);
  MRESULT MsgBMText(void* mp1, void* mp2);
  MRESULT MsgBMButton1Down(void* mp1, void* mp2);
  MRESULT MsgMouseMove(void* mp1, void* mp2);
  MRESULT MsgPaint(void* mp1, void* mp2);
  void Status(C_STATUS* status);
  // Sends the owner WM_COMMAND for every entry naming the button that the
  // WM_CONTROL's mp1 reports, in table order.
  void Control(ULONG mp1, T_BUTTON_CMD_TABLE* table);
  void CreateButtons(T_BUTTON_TABLE* table);
  // The first button with the id, or null.
  C_BUTTON_TBAR* ButtonData(int id);
  void ButtonToggle(int id);
  void ButtonState(int id, int state);
  // 1 enables (the up picture), 0 disables.
  void ButtonEnable(int id, int enable);

 protected:
  C_STATUS* status;  // not owned
  int id;
  int height;
  C_BUTTON_TBAR* buttons;  // owned
  int buttonCount;
  int currentButton;  // whose help text the status line shows; 0 for none
  char savedText[256];  // the status line's own text
  int textSaved;
  int buttonPressed;  // a button went down and has not been clicked since
};
