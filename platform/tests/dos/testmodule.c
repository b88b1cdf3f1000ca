/* A library built for the layer, that the tests load at run time. */
#include <platform/types.h>

PLATFORM_EXPORT LONG APIENTRY Twice(LONG value) { return 2 * value; }
