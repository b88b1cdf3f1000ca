#pragma once
// Starting a program for a test, shared by the ways of running one.
#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

// Spawns the program in a session of its own (no controlling terminal, as
// under CI) with the current environment plus `environment` ("NAME=value"),
// and the given descriptors as standard input, output and error (err -1:
// the test's own standard error). -1 when it cannot be started.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::vector<std::string>& environment, int in, int out, int err);

}  // namespace testing_support
