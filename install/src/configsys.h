#pragma once
// Adding the target directory to LIBPATH in CONFIG.SYS on the boot drive.
#include <platform/pm.h>

#include <string>
#include <string_view>

struct LibpathEdit {
  enum Outcome {
    kChanged,         // text holds the edited file
    kAlreadyListed,   // the statement lists the directory and ends with ";"
    kNoStatement,     // there is no LIBPATH statement to add it to
  };
  Outcome outcome = kNoStatement;
  std::string text;
};

// The edited text. Lines end at LF alone; a CR right before the LF belongs
// to the line end, any other CR and every NUL are kept, and every line is
// written back with CR LF. Only the last LIBPATH statement counts (the
// keyword in any case, then "="; LIBPATHSTRICT is another statement): it
// gets a ";" at its end when it has none, and then the directory and ";"
// unless one of its entries is the directory already, compared whole and
// without regard to case or a trailing backslash.
LibpathEdit AddToLibpath(std::string_view configSys, const char* directory);

// Asks whether CONFIG.SYS may be changed; on Yes writes the edited text in
// its place in one step, the old file kept as CONFIG.OR. When CONFIG.SYS
// cannot be read, is read-only, has no LIBPATH statement, or the work file
// or the backup cannot be written, the person is told and nothing changes.
void UpdateConfigSys(HWND dialog, const char* target);
