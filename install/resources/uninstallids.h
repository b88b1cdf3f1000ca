#pragma once
/* Resource and control ids of the uninstaller's dialog, for its C++ and for
   its resource script (uninstall.rc). */

#define DLG_UNINSTALL 1     /* the dialog's resource id */
#define ID_UNINSTALLDLG 300 /* its frame's window id */

#define ID_CANCEL 2 /* Cancel, Close once the suite is removed */
#define ID_STEPSLABEL 301
#define ID_STEPS 302 /* what will be removed and what kept */
#define ID_REMOVE 303
#define ID_UNSTATUSLABEL 304
#define ID_UNSTATUS 305 /* what was done */
