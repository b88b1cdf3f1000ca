#pragma once
/* Resource and control ids of the installer's dialog, for its C++ and for
   its resource script (install.rc). */

#define DLG_INSTALL 1     /* the dialog's resource id */
#define ID_INSTALLDLG 100 /* its frame's window id */

#define ID_CLOSE 1
#define ID_HELPBUTTON 998
#define ID_QUORVANE 101
#define ID_SUITE 118
#define ID_MAKER 104
#define ID_INSTALLATION 117
#define ID_VERSION 102
#define ID_RULE 103
#define ID_HEADRULE 105
#define ID_RIGHTS 106
#define ID_RIGHTS2 107
#define ID_SOURCELABEL 108
#define ID_SOURCE 109
#define ID_TARGETLABEL 111
#define ID_TARGET 110
#define ID_SELECTLABEL 112
#define ID_PRODUCTS 113
#define ID_INSTALL 114
#define ID_STATUSLABEL 116
#define ID_STATUS 115
