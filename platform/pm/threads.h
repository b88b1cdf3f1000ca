#pragma once
// The threads of the process as the kernel sees them, for the test driver:
// a thread without a queue (one that has just started and not made its
// queue yet, say) has work as long as it runs.
#include <sys/types.h>

#include <string>
#include <vector>

namespace pm {

// The calling thread's id.
pid_t ThreadId();

// The threads of the process, other than the caller and those listed, that
// are running or waiting to run (or wait for the disk) at this moment.
std::vector<pid_t> OtherThreadsRunning(const std::vector<pid_t>& besides);

// The thread's name (as the kernel has it), or "" once it has gone.
std::string ThreadName(pid_t tid);

}  // namespace pm
