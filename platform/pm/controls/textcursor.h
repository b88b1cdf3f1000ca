#pragma once
// The blinking text cursor of the entry field and the MLE: shown and hidden
// in turn at the system's cursor rate (a TID_CURSOR timer on the control)
// while the control has the focus, and shown afresh whenever it moves, so
// that it never hides just where the person is typing.
#include <platform/pm.h>

namespace pm {

class TextCursor {
 public:
  // On WM_SETFOCUS: the timer runs while the control has the focus.
  void Focus(HWND hwnd, bool focused);
  // The cursor moved or the text changed.
  void Restart(HWND hwnd);
  // On WM_TIMER: true when it was the cursor's timer and the cursor
  // changed; the control then repaints it.
  bool Tick(MPARAM mp1);
  bool Shown() const { return focused_ && shown_; }

 private:
  bool focused_ = false;
  bool shown_ = true;
};

}  // namespace pm
