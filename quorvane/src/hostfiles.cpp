#include "hostfiles.h"

#include <platform/crt.h>

namespace quorvane {

std::FILE* OpenTextFile(const char* path) { return PlatFopen(path, "r"); }

}  // namespace quorvane
