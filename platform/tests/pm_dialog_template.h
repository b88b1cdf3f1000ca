#pragma once
// A dialog template laid out like the installer's main dialog, with a test
// window standing in for its container (it passes the keys it does not use
// on to the dialog, as the container does).
#include <platform/pm.h>

constexpr ULONG kDialogId = 1;
constexpr ULONG kCloseId = 1, kHelpId = 998, kTitleId = 101, kRuleId = 103, kSourceLabelId = 108,
                kSourceId = 109, kTargetId = 110, kProductsId = 113, kInstallId = 114;

// Registers the template as dialog kDialogId of the program.
void RegisterInstallerTemplate();
