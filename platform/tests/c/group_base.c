// INCL_BASE alone must bring everything its declarations need.
#define INCL_BASE
#include <os2.h>
