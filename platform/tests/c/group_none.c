// Without an INCL_ group only the types and the message-parameter macros come.
#include <os2.h>

#ifdef WM_CREATE
#error "the window system's names came without INCL_WIN"
#endif

MPARAM GroupNoneParameter(void) { return MPFROM2SHORT(1, 2); }
