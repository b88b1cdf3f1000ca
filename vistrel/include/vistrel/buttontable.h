#pragma once
// The records a program describes its toolbar with.

// One button; an array of them ends with an entry whose id is 0.
struct T_BUTTON_TABLE {
  int id;               // the button's window id, reported in clicks
  int pointerUp;        // pointer resources drawn in state 1 (up),
  int pointerDown;      // 2 (down)
  int pointerDisabled;  // and every other state
  // Shown in the status line while the mouse pointer is over the button;
  // with fewer than 3 characters, or none, the button is passive: it shows
  // its picture but reacts to no mouse movement or click.
  const char* helpText;
  int x;  // left and bottom edge in the toolbar window
  int y;
};

// A button and the command it stands for; an array ends with button 0.
struct T_BUTTON_CMD_TABLE {
  int button;
  int command;
};
