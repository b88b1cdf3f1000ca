// INCL_DOS alone must bring everything its declarations need.
#define INCL_DOS
#include <os2.h>
