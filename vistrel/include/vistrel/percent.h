#pragma once
// C_PERCENT: a read-only horizontal bar (a slider of 100 increments with a
// ribbon strip) that shows progress in percent.
#include <vistrel/windowchild.h>

class C_DIALOG;

class VISTREL_EXPORT C_PERCENT : public C_WINDOW_CHILD {
 public:
  // A new bar of 22 × 16 pixels at (0, 0) of the parent's window.
  C_PERCENT(C_WINDOW* parent, int id);
  // The slider of a dialog; nothing is created.
  C_PERCENT(C_DIALOG* dialog, int id);

  // Moves the bar to current × 100 ÷ total, truncated; a total of 0 gives 0.
  // current × 100 must fit in 32 bits.
  void Value(long current, long total);

 protected:
  SLDCDATA sliderData;
};
