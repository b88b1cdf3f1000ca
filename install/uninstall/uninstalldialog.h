#pragma once
// The uninstaller as a PM program: a dialog that lists what will be
// removed and what kept, with Remove and Cancel, and a status field that
// says what was done.
#include "uninstallation.h"

// Shows the dialog for the loaded uninstallation until it is closed; the
// exit code: 0 when nothing was removed or all went as recorded, 1 when
// something could not be removed.
int RunUninstallDialog(const Uninstallation& uninstallation);

// A step as one line for the person; in a dry run what would happen.
std::string StepLine(const UninstallStep& step, bool dryRun);
