#pragma once
#include <string>
#include <string_view>

// The host file name the platform layer gives an OS/2 path, or "" when the
// path cannot be translated. Needed where the program opens files with the
// C++ streams or the host's own calls.
std::string HostFileName(const char* os2Path);

// True for a path that names its drive and starts at the drive's root
// ("c:\ftp\bob", "D:/pub"), so that it does not depend on a current
// directory.
bool IsFullPath(std::string_view path);
