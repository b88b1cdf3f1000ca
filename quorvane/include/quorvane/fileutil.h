#pragma once
// File and text-line utilities.
#include <quorvane/export.h>

// Ends the text before its first CR or LF. Returns the position of the CR that
// was cut, or null when the text held no CR.
QUORVANE_EXPORT char* ToastCR_LF(char* text);
