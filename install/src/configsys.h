#pragma once
// Adding the target directory to LIBPATH in CONFIG.SYS on the boot drive.
#include "manifest.h"

#include <platform/pm.h>

#include <optional>
#include <string>
#include <string_view>

struct LibpathEdit {
  enum Outcome {
    kChanged,         // text holds the edited file
    kAlreadyListed,   // the statement lists the directory and ends with ";"
    kNoStatement,     // there is no LIBPATH statement to add it to
    kNotListed,       // the statement does not list the directory (removing)
  };
  Outcome outcome = kNoStatement;
  std::string text;
  // The statement before and after the change, when changed.
  std::string before;
  std::string after;
};

// The edited text. Lines end at LF alone; a CR right before the LF belongs
// to the line end, any other CR and every NUL are kept, and every line is
// written back with CR LF. Only the last LIBPATH statement counts (the
// keyword in any case, then "="; LIBPATHSTRICT is another statement): it
// gets a ";" at its end when it has none, and then the directory and ";"
// unless one of its entries is the directory already, compared whole and
// without regard to case or a trailing backslash.
LibpathEdit AddToLibpath(std::string_view configSys, const char* directory);

// The edited text with the directory taken out of the last LIBPATH
// statement again, lines as AddToLibpath has them. When the statement is
// still the one adding left (added), it becomes what it was (before), byte
// for byte; else each entry that is the directory goes with its ";".
LibpathEdit RemoveFromLibpath(std::string_view configSys, const char* directory, std::string_view before,
                              std::string_view added);

// The text of "<boot>:\config.sys" when it may be changed; else nullopt and
// why not, for the person (it cannot be read, or is read-only).
std::optional<std::string> ReadConfigSys(const char* bootDrive, std::string& why);

// Puts the text in CONFIG.SYS's place in one step, the file as it was read
// (original) kept as CONFIG.OR; empty when done, else why not, for the
// person, and nothing changed.
std::string WriteConfigSys(const char* bootDrive, std::string_view original, std::string_view text);

// Asks whether CONFIG.SYS may be changed; on Yes writes the edited text in
// its place in one step, the old file kept as CONFIG.OR. When CONFIG.SYS
// cannot be read, is read-only, has no LIBPATH statement, or the work file
// or the backup cannot be written, the person is told and nothing changes.
// What was changed goes into the record.
void UpdateConfigSys(HWND dialog, const char* target, Manifest& record);
