#pragma once
// Translation of OS/2 paths to host paths.
#include <platform/dos.h>

#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct TranslatedPath {
  ULONG drive = 0;  // 1 = A
  std::string root;
  std::vector<std::string> names;  // host names below the drive root
  bool parentExists = false;       // every name but the last was found
  bool exists = false;             // the last one too

  std::string Host() const;
  // ERROR_FILE_NOT_FOUND, or ERROR_PATH_NOT_FOUND when a directory on the
  // way is missing.
  APIRET NotFound() const { return parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND; }
};

// Translates an OS/2 path: drive letter or the current drive, the drive's
// current directory for relative paths, "." and "..", both separators, each
// existing name matched without regard to case. Wildcards are refused.
APIRET TranslatePath(std::string_view os2Path, TranslatedPath& out);

// For searches: translates the directory part of spec and returns its last
// component, the pattern, converted to UTF-8 but otherwise as given.
APIRET TranslateSearch(std::string_view spec, TranslatedPath& directory, std::string& pattern);

// The host name in directory that equals name without regard to case: name
// itself when it exists, else the first such entry in sorted order.
bool FindExistingName(const std::string& directory, const std::string& name, std::string& found);

// Host error number to error code.
APIRET FromErrno(int error, const TranslatedPath* path = nullptr);

}  // namespace dos
