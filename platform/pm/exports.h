#pragma once
// The functions libplatform-pm exports to programs, as data, so that a test
// can hold the table against the built library.
#include <platform/pm.h>

extern "C" PM_EXPORT const char* const pmExportedFunctions[];
extern "C" PM_EXPORT const int pmExportedFunctionCount;
