#include "callcounts.h"

#include <array>
#include <atomic>

namespace sock {
namespace {

std::array<std::atomic<unsigned long>, 3> callCounts;

}  // namespace

void Count(Service service) { ++callCounts[static_cast<size_t>(service)]; }

unsigned long CallCount(Service service) { return callCounts[static_cast<size_t>(service)]; }

}  // namespace sock
