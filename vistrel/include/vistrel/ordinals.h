#pragma once
#include <vistrel/export.h>

// The library's ordinal table: each exported operation, by its demangled
// signature, with the fixed ordinal programs bind it by.
struct VistrelOrdinal {
  int ordinal;
  const char* operation;
};

extern "C" VISTREL_EXPORT const VistrelOrdinal vistrelOrdinals[];
extern "C" VISTREL_EXPORT const int vistrelOrdinalCount;
