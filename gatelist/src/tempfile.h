#pragma once
#include <ravelkit/hpath.h>

// The directory of the password file, recorded once by the command before any
// file operation; temporary files are made there.
void SetPasswordDirectory(const HPath& directory);
const HPath& PasswordDirectory();

// A path in the directory that does not exist yet, from "aaaaaaaa.aaa" on,
// or an empty path when all 276 names are taken. The caller deletes it.
HPath* UniqueTempPath(const HPath& directory);
