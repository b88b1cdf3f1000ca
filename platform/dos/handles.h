#pragma once
// Handle values of the layer's tables (searches, semaphores). Values are
// never reused, so a stale handle is refused instead of reaching another
// object.
#include <platform/types.h>

namespace dos {

LHANDLE NewHandle();

}  // namespace dos
