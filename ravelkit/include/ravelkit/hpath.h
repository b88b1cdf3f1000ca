#pragma once
// HPath: an HString whose text is an OS/2 path (drive letter and colon,
// components separated by backslashes), with operations to join and take
// apart such paths. Operations returning HPath* hand the caller a new object
// to delete.
#include <ravelkit/hstrcls.h>

class HPath : public HString {
 public:
  RAVELKIT_EXPORT HPath();
  RAVELKIT_EXPORT explicit HPath(int n);
  RAVELKIT_EXPORT HPath(const char* s);
  RAVELKIT_EXPORT HPath(const HPath& other);
  HPath& operator=(const HPath&) = default;
  using HString::operator=;

  // Drive number of the drive prefix, A = 1 ... Z = 26; -1 without one.
  RAVELKIT_EXPORT int DiskNumber();
  // Appends a component with exactly one backslash between.
  RAVELKIT_EXPORT void AddComp(const HPath& comp);

  RAVELKIT_EXPORT void NormalizeDiskLetter();
  RAVELKIT_EXPORT void ConvertSlash();
  RAVELKIT_EXPORT int EndSlash();
  RAVELKIT_EXPORT int BeginSlash();
  RAVELKIT_EXPORT HPath* PathOnly();
  RAVELKIT_EXPORT HPath* RemoveLastComp();
  RAVELKIT_EXPORT HPath* LastComp();
  RAVELKIT_EXPORT HPath* RemoveFirstComp();
  RAVELKIT_EXPORT HPath* FirstComp();
  RAVELKIT_EXPORT void AddDiskLetter(unsigned long n);

 private:
  // Index where a path's first component starts: after a root, a drive prefix
  // or a leading backslash.
  int FirstCompStart() const;
  // Number of characters of the first component, at most the 259 a work area
  // of the platform's path length holds.
  int FirstCompLength(int start) const;
  // Index of the backslash or colon before the last component, or -1.
  int LastSeparator() const;
};
