#pragma once
#include <platform/sock.h>

namespace sock {

// Counts one run of a service for CallCount.
void Count(Service service);

}  // namespace sock
