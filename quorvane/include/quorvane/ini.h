#pragma once
// One application section of a profile file: string values by key.
#include <quorvane/export.h>

class C_INI {
 public:
  // Stores the three (names of at most 255 characters); opens nothing.
  QUORVANE_EXPORT C_INI(unsigned long anchorBlock, const char* profileName, const char* applicationName);

  // Opens the profile, creating it when it does not exist; its handle, 0
  // when it cannot be opened.
  QUORVANE_EXPORT unsigned long Open();
  QUORVANE_EXPORT unsigned long Close();
  // The key's value, or the default when the key does not exist, cut to the
  // buffer's size; the bytes placed in the buffer, its NUL counted.
  QUORVANE_EXPORT unsigned long Read(const char* key, char* buffer, const char* defaultValue, int size);
  // 1 when the value was written, else 0.
  QUORVANE_EXPORT unsigned long Write(const char* key, const char* value);

  char profileName[256];
  char applicationName[256];
  unsigned long anchorBlock;
  unsigned long profile;
};
