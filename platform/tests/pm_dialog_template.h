#pragma once
// A dialog template laid out like the installer's main dialog, with test
// windows standing in for its entry fields, container and editor (they
// pass the keys they do not use on to the dialog, as those controls do).
#include <platform/pm.h>

constexpr ULONG kDialogId = 1;
constexpr ULONG kCloseId = 1, kHelpId = 998, kTitleId = 101, kRuleId = 103, kSourceLabelId = 108,
                kSourceId = 109, kTargetId = 110, kProductsId = 113, kInstallId = 114;

// Registers the template as dialog kDialogId of the program.
void RegisterInstallerTemplate();
