#pragma once
// Resource and control ids of the installer's dialog.
#include <platform/types.h>

constexpr ULONG DLG_INSTALL = 1;     // the dialog's resource id
constexpr ULONG ID_INSTALLDLG = 100;  // its frame's window id

constexpr ULONG ID_CLOSE = 1;
constexpr ULONG ID_HELPBUTTON = 998;
constexpr ULONG ID_QUORVANE = 101;
constexpr ULONG ID_SUITE = 118;
constexpr ULONG ID_MAKER = 104;
constexpr ULONG ID_INSTALLATION = 117;
constexpr ULONG ID_VERSION = 102;
constexpr ULONG ID_RULE = 103;
constexpr ULONG ID_HEADRULE = 105;
constexpr ULONG ID_RIGHTS = 106;
constexpr ULONG ID_RIGHTS2 = 107;
constexpr ULONG ID_SOURCELABEL = 108;
constexpr ULONG ID_SOURCE = 109;
constexpr ULONG ID_TARGETLABEL = 111;
constexpr ULONG ID_TARGET = 110;
constexpr ULONG ID_SELECTLABEL = 112;
constexpr ULONG ID_PRODUCTS = 113;
constexpr ULONG ID_INSTALL = 114;
constexpr ULONG ID_STATUSLABEL = 116;
constexpr ULONG ID_STATUS = 115;

// Registers the dialog template with the window system.
void RegisterInstallResources();
