#pragma once
// PM programs started on their own and driven from a test through pmctl, the
// client of their automation channel.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// pmctl --socket SOCKET --wait WAIT OP FIELDS...: the reply; one that is not
// ok fails the test (and gives an empty object when it is no JSON object).
nlohmann::json PmctlCall(const std::string& pmctl, const std::string& socket, const std::string& op,
                         const std::vector<std::string>& fields, const std::string& wait);

// The window's entry in the window tree the "windows" request gives; null
// when it is not there.
nlohmann::json WindowEntry(const nlohmann::json& windows, unsigned long hwnd);

// Asks again every few milliseconds until the condition holds, for up to 20 s.
bool Eventually(const std::function<bool()>& condition);

// Waits up to 20 s for a started program to end: its exit code, and pid set
// to -1; -1 when it did not end or exited abnormally.
int WaitProgramEnd(pid_t& pid);

}  // namespace testing_support
