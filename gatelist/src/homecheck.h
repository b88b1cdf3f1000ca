#pragma once
// Why a home directory cannot work for the FTP server, which needs a full
// path to an existing directory on a mapped drive.
#include <string>

// "" when the home can work, else the reason, to follow the home in a
// sentence: "does not exist", "is not a full path with a drive letter", ...
// That includes a home that is not where it says (HomeLinkProblem) and one
// below a directory that a user other than root and the caller may write,
// who could swap the home for a link.
std::string HomeProblem(const char* home);

// "" when the home is where its path says, else why not, to follow the home
// in a sentence: "is a symbolic link", "leads through a symbolic link to
// /etc". The drive's own directory may be reached through links; what lies
// below it may not, so that whoever can swap a component for a link cannot
// move the FTP server's jail. A home that does not exist is where it says.
std::string HomeLinkProblem(const char* home);

// True when the OS/2 path names an existing directory.
bool IsDirectory(const char* os2Path);
