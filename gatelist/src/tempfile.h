#pragma once
#include <ravelkit/hpath.h>
#include <signal.h>

#include <string>
#include <string_view>

// Temporary files are made beside the password file they replace.

// The temporary names in the order they are tried: "aaaaaaaa.aaa",
// "baaaaaaa.aaa" ... "zzzzzzzz.zzz" for attempts 0 to 275, then "".
std::string TemporaryName(int attempt);
// Whether TemporaryName gives the name for some attempt.
bool IsTemporaryName(std::string_view name);

// A path in the directory that does not exist yet, from "aaaaaaaa.aaa" on,
// or an empty path when all 276 names are taken. The caller deletes it.
HPath* UniqueTempPath(const HPath& directory);

// Removes the temporary files of writers that were killed half-way from
// beside the password file (beside the file it links to, when the link is
// one to follow, as trustedlink.h says): the regular files
// of this user under the temporary names. Only for a writer that holds the
// password file's mutex, as no other writer can then be at work.
void RemoveStaleTemporaries(const char* passwordFile);

// While it lives, SIGINT, SIGTERM and SIGHUP remove the temporary file named
// with Watch before they end the process as they would have. Until Watch
// they wait, so that one that comes while the file is being created still
// finds its name.
class TemporaryFileGuard {
 public:
  TemporaryFileGuard();
  ~TemporaryFileGuard();
  TemporaryFileGuard(const TemporaryFileGuard&) = delete;
  TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

  void Watch(const std::string& hostPath);

 private:
  void Unblock();

  sigset_t blocked;
  bool waiting = true;
};
