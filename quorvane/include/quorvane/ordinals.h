#pragma once
#include <quorvane/export.h>

// The library's ordinal table: each exported operation, by its demangled
// signature, with the fixed ordinal programs bind it by.
struct QuorvaneOrdinal {
  int ordinal;
  const char* operation;
};

extern "C" QUORVANE_EXPORT const QuorvaneOrdinal quorvaneOrdinals[];
extern "C" QUORVANE_EXPORT const int quorvaneOrdinalCount;
