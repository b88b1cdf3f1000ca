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

BOOL WinCopyRect(HAB, PRECTL prclDst, const RECTL* prclSrc) {
  if (!prclDst || !prclSrc) return FALSE;
  *prclDst = *prclSrc;
  return TRUE;
}

BOOL WinSetRectEmpty(HAB hab, PRECTL prcl) { return WinSetRect(hab, prcl, 0, 0, 0, 0); }

BOOL WinIsRectEmpty(HAB, const RECTL* prcl) {
  return prcl && (prcl->xLeft >= prcl->xRight || prcl->yBottom >= prcl->yTop) ? TRUE : FALSE;
}

BOOL WinEqualRect(HAB, const RECTL* prcl1, const RECTL* prcl2) {
  if (!prcl1 || !prcl2) return FALSE;
  return prcl1->xLeft == prcl2->xLeft && prcl1->yBottom == prcl2->yBottom && prcl1->xRight == prcl2->xRight &&
         prcl1->yTop == prcl2->yTop;
}

BOOL WinUnionRect(HAB hab, PRECTL prclDst, const RECTL* prclSrc1, const RECTL* prclSrc2) {
  if (!prclDst || !prclSrc1 || !prclSrc2) return FALSE;
  bool empty1 = WinIsRectEmpty(hab, prclSrc1), empty2 = WinIsRectEmpty(hab, prclSrc2);
  // The sources may be the destination as well: it is written last.
  RECTL both = empty1 ? *prclSrc2 : *prclSrc1;
  if (!empty1 && !empty2)
    both = {std::min(prclSrc1->xLeft, prclSrc2->xLeft), std::min(prclSrc1->yBottom, prclSrc2->yBottom),
            std::max(prclSrc1->xRight, prclSrc2->xRight), std::max(prclSrc1->yTop, prclSrc2->yTop)};
  *prclDst = empty1 && empty2 ? RECTL{0, 0, 0, 0} : both;
  return empty1 && empty2 ? FALSE : TRUE;
}

}  // extern "C"
