#pragma once
// A progress bar: a read-only slider of 100 increments whose ribbon fills
// up to the arm.
#include <quorvane/export.h>

#include <platform/pm.h>

class C_PERCENT {
 public:
  // Creates the slider (id 120, 22 by 16 at 0, 0) as a child of the parent,
  // which owns it; the owner places and sizes it.
  QUORVANE_EXPORT explicit C_PERCENT(unsigned long parent);

  // Moves the arm to done * 100 / total (truncated toward zero; 0 for a
  // total of 0, and never outside 0 to 100); the result of the message.
  QUORVANE_EXPORT unsigned long Value(long done, long total);

  unsigned long window;
  SLDCDATA controlData;
};
