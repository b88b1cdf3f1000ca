#ifndef PLATFORM_TESTS_C_DRAWING_H
#define PLATFORM_TESTS_C_DRAWING_H
// Drawing written in C, for the C++ tests to look at.
#include <platform/pm.h>

#ifdef __cplusplus
extern "C" {
#endif
// Draws into a space in RGB mode: the outline of the box from (1, 1) to
// (5, 4), a filled circle of radius 5 around (20, 20), and a dotted arc from
// (20, 30) through (24, 34) to (28, 30). 0, or the number of the step that
// failed.
LONG CDrawFigures(HPS hps);
#ifdef __cplusplus
}
#endif

#endif
