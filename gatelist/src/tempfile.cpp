#include "tempfile.h"

#include <platform/dos.h>

namespace {

constexpr int NameLength = 12;
constexpr int DotPosition = 8;

}  // namespace

std::string TemporaryName(int attempt) {
  constexpr int Letters = NameLength - 1;
  constexpr int Steps = 25;  // b to z at each letter
  if (attempt < 0 || attempt > Letters * Steps) return "";
  std::string name = "aaaaaaaa.aaa";
  if (attempt == 0) return name;
  // Like an odometer that never resets: each letter runs a to z once, then
  // the next letter starts moving, the ones before it left at z.
  int moving = (attempt - 1) / Steps;
  char letter = char('b' + (attempt - 1) % Steps);
  for (int i = 0, letterIndex = 0; i < NameLength; ++i) {
    if (i == DotPosition) continue;
    if (letterIndex < moving)
      name[i] = 'z';
    else if (letterIndex == moving)
      name[i] = letter;
    ++letterIndex;
  }
  return name;
}

HPath* UniqueTempPath(const HPath& directory) {
  for (int attempt = 0;; ++attempt) {
    std::string name = TemporaryName(attempt);
    if (name.empty()) return new HPath();
    HPath* candidate = new HPath(directory);
    candidate->AddComp(name.c_str());
    FILESTATUS3 status;
    if (DosQueryPathInfo(*candidate, FIL_STANDARD, &status, sizeof status) != NO_ERROR) return candidate;
    delete candidate;
  }
}
