#pragma once
// C_STATUS: a one-line, read-only status line (an entry field of window id
// 110, light grey with black text in "10.Helv"), placed by the program with
// SetSizePosition. Its text is read back with GetText.
#include <vistrel/windowchild.h>

class VISTREL_EXPORT C_STATUS : public C_WINDOW_CHILD {
 public:
  C_STATUS(C_WINDOW* parent);

  // Renders the format and its arguments by printf rules, cut to 255
  // characters, as the status line's text.
  void Text(const char* format, ...) __attribute__((format(printf, 2, 3)));
};
