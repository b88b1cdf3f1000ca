#pragma once
// The threads of the process as the kernel sees them, for the test driver:
// a thread without a queue (one that has just started and not made its
// queue yet, say) has work as long as it runs.
#include <sys/types.h>

#include <vector>

namespace pm {

// The calling thread's id.
pid_t ThreadId();

// Whether a thread of the process, other than the caller and those listed,
// is running or waiting to run (or waits for the disk) at this moment.
bool OtherThreadsRunning(const std::vector<pid_t>& besides);

}  // namespace pm
