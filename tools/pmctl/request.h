#pragma once
// The request pmctl sends, made from its command line.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace pmctl {

// {"op": OP, name: value, ...}: a value that reads as a JSON number, list,
// true, false or "quoted text" is sent as such, anything else as the text
// it is; a relative "path" is made absolute, since the program may run
// elsewhere. Nothing (and why in error) when an argument is not name=value
// or a name comes twice.
std::optional<nlohmann::ordered_json> MakeRequest(const std::string& op, const std::vector<std::string>& fields,
                                                  std::string& error);

}  // namespace pmctl
