// INCL_PM alone must bring everything its declarations need.
#define INCL_PM
#include <os2.h>
