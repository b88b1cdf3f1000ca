#pragma once
// The password file's name may be a symbolic link, which the writer follows.
// Whoever can write the link's directory can plant one there, so a link is
// only followed when someone trusted made it.
#include <string>

// The host file that a change of the file at the host path writes: the path
// itself when it is no link, else the file its links lead to, provided the
// link at the path belongs to the caller, to root or to the owner of that
// file. "" when the link is not to be followed or cannot be read.
std::string TrustedTarget(const std::string& path);
