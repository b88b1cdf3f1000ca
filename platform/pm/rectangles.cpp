// The rectangle helpers: rectangles include their left and bottom edges and
// exclude their right and top ones.
#include <platform/pm.h>

#include <algorithm>

extern "C" {

BOOL WinSetRect(HAB, PRECTL prcl, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop) {
  if (!prcl) return FALSE;
  *prcl = {xLeft, yBottom, xRight, yTop};
  return TRUE;
}

BOOL WinOffsetRect(HAB, PRECTL prcl, LONG cx, LONG cy) {
  if (!prcl) return FALSE;
  *prcl = {prcl->xLeft + cx, prcl->yBottom + cy, prcl->xRight + cx, prcl->yTop + cy};
  return TRUE;
}

BOOL WinInflateRect(HAB, PRECTL prcl, LONG cx, LONG cy) {
  if (!prcl) return FALSE;
  *prcl = {prcl->xLeft - cx, prcl->yBottom - cy, prcl->xRight + cx, prcl->yTop + cy};
  return TRUE;
}

BOOL WinIntersectRect(HAB, PRECTL prclDst, const RECTL* prclSrc1, const RECTL* prclSrc2) {
  if (!prclDst || !prclSrc1 || !prclSrc2) return FALSE;
  RECTL common{std::max(prclSrc1->xLeft, prclSrc2->xLeft), std::max(prclSrc1->yBottom, prclSrc2->yBottom),
               std::min(prclSrc1->xRight, prclSrc2->xRight), std::min(prclSrc1->yTop, prclSrc2->yTop)};
  // The sources may be the destination as well: it is written last.
  bool empty = common.xLeft >= common.xRight || common.yBottom >= common.yTop;
  *prclDst = empty ? RECTL{0, 0, 0, 0} : common;
  return empty ? FALSE : TRUE;
}

BOOL WinPtInRect(HAB, const RECTL* prcl, const POINTL* pptl) {
  if (!prcl || !pptl) return FALSE;
  return pptl->x >= prcl->xLeft && pptl->x < prcl->xRight && pptl->y >= prcl->yBottom && pptl->y < prcl->yTop;
}

}  // extern "C"
