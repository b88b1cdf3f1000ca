#pragma once
#include <ravelkit/hpath.h>

#include <string>

// Temporary files are made beside the password file they replace.

// The temporary names in the order they are tried: "aaaaaaaa.aaa",
// "baaaaaaa.aaa" ... "zzzzzzzz.zzz" for attempts 0 to 275, then "".
std::string TemporaryName(int attempt);

// A path in the directory that does not exist yet, from "aaaaaaaa.aaa" on,
// or an empty path when all 276 names are taken. The caller deletes it.
HPath* UniqueTempPath(const HPath& directory);
