// INCL_WIN alone must bring everything its declarations need.
#define INCL_WIN
#include <os2.h>
