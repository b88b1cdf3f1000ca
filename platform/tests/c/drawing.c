// Drawing from C, as a ported program draws: the figures the C++ tests check
// pixel by pixel, through the same calls, flags and macros.
#define INCL_GPI
#include <os2.h>

#include "drawing.h"

LONG CDrawFigures(HPS hps) {
  static const ARCPARAMS circle = {1, 1, 0, 0};
  const POINTL origin = {1, 1}, corner = {5, 4}, centre = {20, 20}, arcStart = {20, 30};
  const POINTL arc[2] = {{24, 34}, {28, 30}};
  FONTMETRICS metrics;
  POINTL box[TXTBOX_COUNT];
  if (!GpiSetCurrentPosition(hps, &origin) || GpiBox(hps, DRO_OUTLINE, &corner, 0L, 0L) != GPI_OK) return 1;
  if (!GpiSetArcParams(hps, &circle) || !GpiSetCurrentPosition(hps, &centre)) return 2;
  if (GpiFullArc(hps, DRO_OUTLINEFILL, MAKEFIXED(5, 0)) != GPI_OK) return 3;
  if (!GpiSetLineType(hps, LINETYPE_DOT) || !GpiSetCurrentPosition(hps, &arcStart) || GpiPointArc(hps, arc) != GPI_OK) return 4;
  if (!GpiQueryFontMetrics(hps, (LONG)sizeof metrics, &metrics) || metrics.lMaxBaselineExt <= 0) return 5;
  if (!GpiQueryTextBox(hps, 2L, "Hi", TXTBOX_COUNT, box) || box[TXTBOX_CONCAT].x <= 0) return 6;
  return FIXEDINT(MAKEFIXED(7, 0x8000)) == 7 && FIXEDFRAC(MAKEFIXED(7, 0x8000)) == 0x8000 ? 0 : 7;
}
