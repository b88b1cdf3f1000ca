// INCL_GPI alone must bring everything its declarations need.
#define INCL_GPI
#include <os2.h>
