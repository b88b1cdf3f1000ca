/*
 * Builds a dialog template from static tables and registers it as a resource, so that tests can
 * load it by id. Presentation parameters hang off the items, the items off the template and the
 * template off the resource entry, all by pointer.
 */
#include "pm_dialog_template.h"

#include "pm_fixture.h"

namespace {

// An item holds just a pointer to this list, with no length, so the empty last entry marks the
// end.
const DLGPRESPARAM kTitleFont[] = {{PP_FONTNAMESIZE, 0, "24.Times New Roman Bold Italic"}, {}};
const DLGPRESPARAM kRed[] = {{PP_FOREGROUNDCOLOR, 0xFF0000, nullptr}, {}};
const DLGPRESPARAM kSmall[] = {{PP_FONTNAMESIZE, 0, "8.Helv"}, {}};

// Order matters: Tab follows it through the WS_TABSTOP items, and Close, the first, takes the
// focus when WM_INITDLG answers FALSE.
const DLGITEM kItems[] = {
    {WC_BUTTON, kCloseId, "Close", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 20, 26, 51, 14, nullptr, nullptr},
    {WC_BUTTON, kHelpId, "Help", WS_VISIBLE | BS_PUSHBUTTON | BS_HELP, 20, 7, 51, 14, nullptr, nullptr},
    {WC_STATIC, kTitleId, "Quorvane", WS_VISIBLE | SS_TEXT | DT_VCENTER, 4, 187, 129, 18, kTitleFont, nullptr},
    {WC_STATIC, 104, "Quorvane Software", WS_VISIBLE | SS_TEXT | DT_RIGHT | DT_BOTTOM, 262, 192, 154, 13, nullptr, nullptr},
    {WC_STATIC, kRuleId, "", WS_VISIBLE | SS_FGNDRECT, 4, 171, 412, 1, kRed, nullptr},
    {WC_STATIC, 106, "Rights notice", WS_VISIBLE | SS_TEXT | DT_RIGHT, 241, 180, 171, 7, kSmall, nullptr},
    {WC_STATIC, kSourceLabelId, "Source directory:", WS_VISIBLE | SS_TEXT | DT_RIGHT, 5, 154, 88, 8, nullptr, nullptr},
    {kTestClass, kSourceId, "A:\\", WS_VISIBLE | WS_TABSTOP, 99, 153, 293, 9, nullptr, nullptr},
    {WC_STATIC, 111, "Target directory:", WS_VISIBLE | SS_TEXT | DT_RIGHT, 5, 142, 88, 8, nullptr, nullptr},
    {kTestClass, kTargetId, "C:\\Quorvane\\", WS_VISIBLE | WS_TABSTOP, 99, 141, 293, 9, nullptr, nullptr},
    {kTestClass, kProductsId, "", WS_VISIBLE | WS_TABSTOP, 98, 57, 293, 61, nullptr, nullptr},
    {WC_BUTTON, kInstallId, "Install", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 20, 80, 51, 14, nullptr, nullptr},
    {WC_STATIC, 116, "Status:", WS_VISIBLE | SS_TEXT, 101, 44, 88, 8, nullptr, nullptr},
};

// 100 is the window's id, not the resource id; the frame adds its border and title bar around 420
// by 206.
const DLGTEMPLATE kDialog{"", 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, 100, 6, 20, 420, 206, nullptr,
                          static_cast<ULONG>(std::size(kItems)), kItems};

}  // namespace

void RegisterInstallerTemplate() {
  // Only this entry is local; the template it points to is static and outlives the call.
  RESOURCE r{RT_DIALOG, kDialogId, &kDialog};
  WinRegisterResources(NULLHANDLE, &r, 1);
}
