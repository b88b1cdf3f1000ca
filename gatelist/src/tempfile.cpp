#include "tempfile.h"

#include <platform/dos.h>

namespace {

HPath& Directory() {
  static HPath directory;
  return directory;
}

constexpr int NameLength = 12;
constexpr int DotPosition = 8;

}  // namespace

void SetPasswordDirectory(const HPath& directory) { Directory() = directory; }

const HPath& PasswordDirectory() { return Directory(); }

HPath* UniqueTempPath(const HPath& directory) {
  char name[] = "aaaaaaaa.aaa";
  int p = 0;
  for (;;) {
    HPath* candidate = new HPath(directory);
    candidate->AddComp(name);
    FILESTATUS3 status;
    if (DosQueryPathInfo(*candidate, FIL_STANDARD, &status, sizeof status) != NO_ERROR) return candidate;
    delete candidate;

    // Advance like an odometer that never resets: each position runs a to z
    // once, then the next position starts moving.
    for (;;) {
      if (name[p] != 'z') {
        ++name[p];
        break;
      }
      if (++p == DotPosition) ++p;
      if (p == NameLength) return new HPath();
    }
  }
}
