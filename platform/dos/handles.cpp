#include "handles.h"

#include <atomic>

namespace dos {

LHANDLE NewHandle() {
  static std::atomic<LHANDLE> next{0x100};
  return next++;
}

}  // namespace dos
