// WinCalcFrameRect: the client's rectangle from the frame's and back, as the
// frame lays out its controls.
#include "controls.h"

extern "C" {

BOOL WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient) {
  pm::FrameData* d = pm::FrameDataOf(hwndFrame);
  if (!d || !prcl) return FALSE;
  RECTL in = pm::ClientInsets(d->flags);
  LONG toward = fClient ? 1 : -1;  // inwards for the client, outwards for the frame
  RECTL r{prcl->xLeft + toward * in.xLeft, prcl->yBottom + toward * in.yBottom, prcl->xRight - toward * in.xRight,
          prcl->yTop - toward * in.yTop};
  bool empty = r.xLeft >= r.xRight || r.yBottom >= r.yTop;
  *prcl = r;
  return empty ? FALSE : TRUE;
}

}  // extern "C"
