#pragma once
// What the calls that list semaphores need to know of mutex semaphores.
#include <platform/dos.h>

namespace dos {

bool IsMutexSem(HMTX hmtx);

}  // namespace dos
