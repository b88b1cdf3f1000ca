// The message macros as a C window procedure uses them.
#define INCL_WIN
#include <os2.h>

#include "layouts.h"

MRESULT EXPENTRY CMessageProbe(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  (void)hwnd;
  switch (msg) {
    case WM_CHAR:
      return MRFROM2SHORT(CHARMSG(&msg)->chr, CHARMSG(&msg)->fs);
    // The + 1 cases read further fields of the same message layout, since one result holds only
    // two 16-bit values.
    case WM_CHAR + 1:
      // Repeat count 3 and scan code 0x2A share the high half as 0x2A03.
      return MRFROM2SHORT(CHARMSG(&msg)->vkey, MAKEUSHORT(CHARMSG(&msg)->cRepeat, CHARMSG(&msg)->scancode));
    case WM_BUTTON1DOWN:
      return MRFROM2SHORT(MOUSEMSG(&msg)->x, MOUSEMSG(&msg)->y);
    case WM_BUTTON1DOWN + 1:
      return MRFROM2SHORT(MOUSEMSG(&msg)->codeHitTest, MOUSEMSG(&msg)->fsInp);
    case WM_COMMAND:
      return MRFROM2SHORT(COMMANDMSG(&msg)->cmd, COMMANDMSG(&msg)->source);
    case WM_COMMAND + 1:
      return MRFROMSHORT(COMMANDMSG(&msg)->fMouse);
  }
  // Reached only when msg matches no case.
  return MRFROMLONG(0xFFFFFFFFUL);
}
