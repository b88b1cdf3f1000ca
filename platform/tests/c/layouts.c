// Includes the whole API, as a program that asks for all of it.
#define INCL_PM
#define INCL_BASE
#include <os2.h>

#include "layouts.h"

#define SIZE_OF(type) sizeof(type),
const size_t cLayoutSizes[] = {PLATFORM_LAYOUTS(SIZE_OF)};
