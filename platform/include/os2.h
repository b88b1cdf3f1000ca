#ifndef OS2_H
#define OS2_H
// The entry header of PM and Control Program programs. A program defines the
// INCL_ names of the groups it uses before including it:
//   INCL_BASE, INCL_DOS and the INCL_DOS... groups   the Control Program
//   INCL_PM, INCL_WIN, INCL_GPI and their groups      the window system
// The scalar types, message-parameter macros and handles come always.
#include <platform/types.h>

#if defined(INCL_BASE) || defined(INCL_DOS) || defined(INCL_DOSPROCESS) ||          \
    defined(INCL_DOSFILEMGR) || defined(INCL_DOSSEMAPHORES) || defined(INCL_DOSERRORS) || \
    defined(INCL_DOSMISC) || defined(INCL_DOSDATETIME) || defined(INCL_DOSMEMMGR) ||      \
    defined(INCL_DOSMODULEMGR) || defined(INCL_DOSNLS) || defined(INCL_DOSEXCEPTIONS) || \
    defined(INCL_DOSQUEUES) || defined(INCL_DOSDEVICES) || defined(INCL_ERRORS)
#include <platform/dos.h>
#endif

#if defined(INCL_PM) || defined(INCL_WIN) || defined(INCL_GPI) || defined(INCL_WINWINDOWMGR) || \
    defined(INCL_WINMESSAGEMGR) || defined(INCL_WININPUT) || defined(INCL_WINDIALOGS) ||          \
    defined(INCL_WINSTATICS) || defined(INCL_WINBUTTONS) || defined(INCL_WINENTRYFIELDS) ||       \
    defined(INCL_WINMLE) || defined(INCL_WINLISTBOXES) || defined(INCL_WINMENUS) ||               \
    defined(INCL_WINSCROLLBARS) || defined(INCL_WINFRAMEMGR) || defined(INCL_WINFRAMECTLS) ||     \
    defined(INCL_WINRECTANGLES) || defined(INCL_WINSYS) || defined(INCL_WINTIMER) ||              \
    defined(INCL_WINACCELERATORS) || defined(INCL_WINPOINTERS) || defined(INCL_WINCLIPBOARD) ||   \
    defined(INCL_WINMESSAGEBOX) || defined(INCL_WINHELP) || defined(INCL_WINSHELLDATA) ||         \
    defined(INCL_WINWORKPLACE) || defined(INCL_WINSTDCNR) || defined(INCL_WINSTDSLIDER) ||        \
    defined(INCL_WINSTDDLGS) || defined(INCL_WINPROGRAMLIST) || defined(INCL_WINSWITCHLIST) ||    \
    defined(INCL_WINERRORS) || defined(INCL_WINRESOURCES) || defined(INCL_WINCURSORS) ||          \
    defined(INCL_WINTRACKRECT) || defined(INCL_WINCOUNTRY) || defined(INCL_WINATOM) ||            \
    defined(INCL_GPIPRIMITIVES) || defined(INCL_GPICONTROL) || defined(INCL_GPILCIDS) ||          \
    defined(INCL_GPIBITMAPS) || defined(INCL_GPILOGCOLORTABLE) || defined(INCL_GPIREGIONS) ||     \
    defined(INCL_GPIPATHS) || defined(INCL_GPITRANSFORMS)
#include <platform/pm.h>
#endif

#endif  // OS2_H
