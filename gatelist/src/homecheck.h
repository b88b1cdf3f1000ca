#pragma once
// Why a home directory cannot work for the FTP server, which needs a full
// path to an existing directory on a mapped drive.
#include <string>

// "" when the home can work, else the reason, to follow the home in a
// sentence: "does not exist", "is not a full path with a drive letter", ...
std::string HomeProblem(const char* home);

// True when the OS/2 path names an existing directory.
bool IsDirectory(const char* os2Path);
