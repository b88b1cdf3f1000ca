#ifndef PLATFORM_TESTS_C_LAYOUTS_H
#define PLATFORM_TESTS_C_LAYOUTS_H
// The types whose size C and C++ must agree on, for the test that compares
// what each language makes of the headers.
#include <stddef.h>

#define PLATFORM_LAYOUTS(X)                                                                      \
  X(ULONG) X(LONG) X(USHORT) X(SHORT) X(BOOL) X(APIRET) X(HWND) X(HAB) X(MPARAM) X(PFNWP)       \
  X(POINTL) X(RECTL) X(QMSG) X(SWP) X(CREATESTRUCT) X(WNDPARAMS) X(CHRMSG) X(MSEMSG) X(CMDMSG)  \
  X(DLGTEMPLATE) X(DLGITEM) X(DLGPRESPARAM) X(MENUITEM) X(MENUITEMDATA) X(MENUDATA) X(ACCEL)   \
  X(ACCELTABLE) X(RESOURCE) X(POINTERDATA) X(FRAMECDATA) X(SLDCDATA) X(HELPINIT) X(RECORDCORE) \
  X(CNRINFO) X(RECORDINSERT) X(FIELDINFO) X(FIELDINFOINSERT) X(MLE_SEARCHDATA) X(DATETIME)     \
  X(FDATE) X(FTIME) X(FILESTATUS3) X(FILESTATUS4) X(FILEFINDBUF3) X(FILEFINDBUF4) X(FEA2)      \
  X(FEA2LIST) X(GEA2) X(GEA2LIST) X(EAOP2) X(TIB) X(TIB2) X(PIB) X(RESULTCODES) X(SEMRECORD) X(FSALLOCATE) \
  X(BITMAPDATA) X(BITMAPINFOHEADER) X(ARCPARAMS) X(PANOSE) X(FONTMETRICS)

#ifdef __cplusplus
extern "C" {
#endif
// Sizes as C sees them, in the order of PLATFORM_LAYOUTS.
extern const size_t cLayoutSizes[];
// A window procedure written in C that answers what the message macros read
// from its parameters, as two 16-bit values chosen by msg (see messages.c).
MRESULT EXPENTRY CMessageProbe(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The window calls made from C (see wincalls.c): a bit for each that
// answered as it should.
ULONG CRectangleCalls(void);
ULONG CMenuAndDialogCalls(HWND hwndMenu, ULONG idItem, HWND hwndDlg, ULONG idCheck);
// The children counted in the second byte.
ULONG CEnumerationAndInputCalls(HAB hab, HWND hwndParent);
#ifdef __cplusplus
}
#endif

#endif
