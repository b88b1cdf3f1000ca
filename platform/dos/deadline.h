#pragma once
// The moment a wait with a time-out in milliseconds ends.
#include <platform/dos.h>

#include <algorithm>
#include <chrono>

namespace dos {

inline std::chrono::steady_clock::time_point Deadline(ULONG timeoutMs) {
  if (timeoutMs == SEM_INDEFINITE_WAIT) return std::chrono::steady_clock::time_point::max();
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
}

}  // namespace dos
