#pragma once
// Unpacking an archive with the unpacking program of the medium. The
// archive is looked at first: one that holds a symbolic link, an absolute
// member name or a member that climbs out with ".." is refused before
// anything of it is unpacked, since a link from one archive would let the
// next one write outside the target. The program then runs with an
// argument vector, in the directory that receives the members, with its
// standard input at end of file, and its exit status decides.
#include <string>

// Why the archive (an OS/2 path) must not be unpacked, or empty when it may.
std::string RefuseArchive(const char* archive);

struct UnpackResult {
  bool ok = false;
  int code = -1;       // the program's exit code; -1 when it did not run
  std::string reason;  // for the person, when not ok
};

// Runs "program -o archive" in the directory (OS/2 paths; the archive's
// name is taken in that directory).
UnpackResult Unpack(const char* program, const char* archive, const char* directory);
