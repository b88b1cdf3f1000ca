#pragma once
#include <string>

// The host file name the platform layer gives an OS/2 path, or "" when the
// path cannot be translated. Needed where the program opens files with the
// C++ streams or the host's own calls.
std::string HostPath(const char* os2Path);
