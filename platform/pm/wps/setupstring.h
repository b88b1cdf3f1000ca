#pragma once
// Setup strings of desktop objects: "KEY=value;KEY=value;", keys without
// regard to case.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pm::wps {

// Keys in upper case; a later key replaces an earlier one. Empty when a
// part has no '=' or no key.
std::optional<std::map<std::string, std::string>> ParseSetupString(std::string_view setup);

}  // namespace pm::wps
