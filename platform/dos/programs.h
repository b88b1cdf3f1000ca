#pragma once
// Finding the host program that an OS/2 program name or path stands for.
#include <optional>
#include <string>

namespace dos {

// The host path of the program, or nothing (with the reason in why).
std::optional<std::string> ResolveProgram(const std::string& word, std::string& why);

}  // namespace dos
