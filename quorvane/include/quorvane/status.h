#pragma once
// A status line: a static text control in 10-point Helv, black on grey,
// along the bottom of its parent.
#include <quorvane/export.h>

class C_STATUS {
 public:
  // Creates the control (id 110) as a child of the parent, which owns it.
  QUORVANE_EXPORT explicit C_STATUS(unsigned long parent);

  // Shows the printf-style text (at most 1023 characters); the result of
  // setting the window text.
  QUORVANE_EXPORT unsigned long Text(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Places the line at x 0 and y, width wide and 25 high, on top, shown.
  QUORVANE_EXPORT unsigned long Display(long width, long y);

  static constexpr int TEXT_MAX = 1024;

  unsigned long window;
};
