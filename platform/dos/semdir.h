#pragma once
// The directory of the named semaphores' lock files. Whoever can write in it
// can plant a link where a lock file will be opened, or hold a lock for ever,
// so only a directory that the caller or root owns, and that others cannot
// write without the sticky bit, is used.
#include <string>

namespace dos {

// A directory private to the user: $XDG_RUNTIME_DIR/orbitane/sem32 when
// XDG_RUNTIME_DIR is set, else /tmp/.sem32-<uid>.
std::string DefaultSemDir();

// Opens the lock file of a named semaphore (its normal name) in semDir,
// never through a symbolic link and only when it is a regular file of one
// name. With create, a missing directory is made (mode 0700) and a missing
// file too: mode 0600, or 0660 in a group-writable directory, which is how
// several users share mutexes. -1 with errno set otherwise; a directory or
// file refused for what it is is named on standard error.
int OpenLockFile(const std::string& semDir, const std::string& normal, bool create);

}  // namespace dos
