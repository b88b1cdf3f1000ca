#pragma once
// A 40-pixel band of icon buttons along the top of a window ("ToolBar").
// The pointer over a button shows its help text in the status line; moving
// onto the band between the buttons brings the status line's earlier text
// back. A press and release on a button posts the parent a WM_CONTROL with
// the toolbar's id in the low and the button's id in the high half of mp1;
// the parent hands it to Control, which turns it into WM_COMMANDs.
#include <quorvane/button.h>
#include <quorvane/export.h>

class C_STATUS;

class C_TOOLBAR {
 public:
  static constexpr int BUTTONS_MAX = 20;
  static constexpr int HEIGHT = 40;

  // Creates the toolbar window, hidden, in the parent.
  QUORVANE_EXPORT C_TOOLBAR(unsigned long parent, int id, int height);
  // Releases the buttons; their windows go with the toolbar's.
  QUORVANE_EXPORT ~C_TOOLBAR();

  QUORVANE_EXPORT void Register();
  // The status line that shows the help texts.
  QUORVANE_EXPORT void Status(C_STATUS* statusLine);
  // Places the toolbar along the top of the parent as the parent is sized
  // now, shown; Hide hides it.
  QUORVANE_EXPORT void Show();
  QUORVANE_EXPORT void Hide();
  // For a WM_CONTROL from the toolbar: sends the parent a WM_COMMAND for
  // every row of the table whose button id is the clicked one. The table's
  // rows are a button id and a command id, ended by a row of button id 0.
  QUORVANE_EXPORT void Control(unsigned long mp1, int mp2, const int (*table)[2]);
  // Show (non-zero) or Hide; the height the toolbar takes from the parent.
  QUORVANE_EXPORT int Display(int show);

  // Adds a button (at most BUTTONS_MAX; a further one is refused with 0);
  // the result of C_BUTTON::Initialize.
  QUORVANE_EXPORT unsigned long AddButton(int id, int upIcon, int downIcon, int disabledIcon, const char* text, int x,
                                          int y);
  // The first button with the id, in the order they were added; null or 0
  // when there is none, and an id no button has changes nothing.
  QUORVANE_EXPORT C_BUTTON* ButtonData(int buttonId);
  QUORVANE_EXPORT unsigned long ButtonWindow(int buttonId);
  // By position, not by id.
  QUORVANE_EXPORT void ButtonRepaint(int index);
  QUORVANE_EXPORT void ButtonToggle(int buttonId);
  QUORVANE_EXPORT void ButtonState(int buttonId, int state);
  // Enable 0 disables the button; any other value becomes its state.
  QUORVANE_EXPORT void ButtonEnable(int buttonId, int enable);

  unsigned long parent;
  unsigned long window;
  C_STATUS* status;
  int height;
  int id;
  C_BUTTON* buttons;  // BUTTONS_MAX records, from the first AddButton
  int count;
  int hoverId;       // the button whose help text shows; 0 for none
  char savedText[256];
  int savedFlag;     // 1 while savedText holds the status line's earlier text
  int pressedFlag;   // 1 from a press on a button until its release or leaving it
};
