#pragma once
// A toolbar button: a 32 by 32 window ("TBarButton") that draws one of three
// icons of the program's resources by its state and reports the pointer
// moving over it, presses and clicks to its owner, the toolbar. A button
// whose help text has fewer than three characters is passive: drawn, but
// without help text and deaf to the mouse buttons.
#include <quorvane/export.h>

// The messages between buttons and the toolbar, as the toolbar's window
// procedure receives them.
constexpr unsigned long TBM_ATTACH = 0x1000;       // object, 0: window word 0 holds the object
constexpr unsigned long TBM_CLICKED = 0x1000 + 1;  // button id, 0 (posted)
constexpr unsigned long TBM_HOVER = 0x1000 + 2;    // button id, its help text (sent)
constexpr unsigned long TBM_PRESSED = 0x1000 + 3;  // 0, 0 (posted)

class C_BUTTON {
 public:
  static constexpr int STATE_UP = 1;
  static constexpr int STATE_DOWN = 2;
  static constexpr int STATE_DISABLED = -1;  // any state other than up and down

  C_BUTTON() = default;
  QUORVANE_EXPORT ~C_BUTTON();  // releases the text
  // The text is the button's own: a copy would release it twice.
  C_BUTTON(const C_BUTTON&) = delete;
  C_BUTTON& operator=(const C_BUTTON&) = delete;

  // Sets the button up (state up) and creates its window in the owner at x,
  // y; the icons are pointer resource ids. The result of State.
  QUORVANE_EXPORT unsigned long Initialize(unsigned long owner, int id, int x, int y, int upIcon, int downIcon,
                                           int disabledIcon, const char* text);
  QUORVANE_EXPORT void Register();
  // Stores the state and repaints the button; the result of invalidating it.
  QUORVANE_EXPORT unsigned long State(int state);
  // Up becomes down and down up; any other state stays.
  QUORVANE_EXPORT void Toggle();

  // A button is plain data, set up by Initialize rather than a constructor,
  // as the toolbar keeps its buttons in a zeroed array.
  unsigned long owner;
  unsigned long window;
  int id;
  int x;
  int y;
  int state;
  int upIcon;
  int downIcon;
  int disabledIcon;
  char* text;  // own copy; null when the text given was empty
};
