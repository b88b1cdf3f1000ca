#include "textcursor.h"

namespace pm {

void TextCursor::Focus(HWND hwnd, bool focused) {
  focused_ = focused;
  if (focused) Restart(hwnd);
  else WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, TID_CURSOR);
}

void TextCursor::Restart(HWND hwnd) {
  shown_ = true;
  if (focused_) WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, TID_CURSOR, WinQuerySysValue(HWND_DESKTOP, SV_CURSORRATE));
}

bool TextCursor::Tick(MPARAM mp1) {
  if (LONGFROMMP(mp1) != TID_CURSOR || !focused_) return false;
  shown_ = !shown_;
  return true;
}

}  // namespace pm
