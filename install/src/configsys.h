#pragma once
// Adding the target directory to LIBPATH in CONFIG.SYS on the boot drive.
#include <platform/pm.h>

#include <string>
#include <string_view>

// The edited text: every line cut at its first CR or LF and ended with
// CR LF; a line whose first seven characters are "LIBPATH" in any case
// gets a ";" at its end when it has none, and then the directory and ";"
// unless the directory stands in it already (case-sensitive). Lines of any
// length stay whole.
std::string AddToLibpath(std::string_view configSys, const char* directory);

// Asks whether CONFIG.SYS may be changed; on Yes writes the edited text in
// its place in one step, the old file kept as CONFIG.OR. When CONFIG.SYS
// cannot be read, or the work file or the backup cannot be written, the
// person is told and nothing changes.
void UpdateConfigSys(HWND dialog, const char* target);
