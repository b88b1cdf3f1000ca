#pragma once
#include <ravelkit/export.h>

// The library's ordinal table: each exported operation, by its demangled
// signature, with the fixed ordinal programs bind it by.
struct RavelkitOrdinal {
  int ordinal;
  const char* operation;
};

extern "C" RAVELKIT_EXPORT const RavelkitOrdinal ravelkitOrdinals[];
extern "C" RAVELKIT_EXPORT const int ravelkitOrdinalCount;
