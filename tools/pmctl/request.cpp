#include "request.h"

#include <filesystem>

namespace pmctl {

namespace {

using Json = nlohmann::ordered_json;

Json ValueOf(const std::string& text) {
  Json value = Json::parse(text, nullptr, false);
  if (value.is_number() || value.is_array() || value.is_boolean() || (value.is_string() && text.front() == '"'))
    return value;
  return text;
}

}  // namespace

std::optional<Json> MakeRequest(const std::string& op, const std::vector<std::string>& fields, std::string& error) {
  Json request = {{"op", op}};
  for (const std::string& field : fields) {
    size_t equals = field.find('=');
    if (equals == std::string::npos || equals == 0) {
      error = "\"" + field + "\" is not name=value";
      return std::nullopt;
    }
    std::string name = field.substr(0, equals);
    if (request.contains(name)) {
      error = "\"" + name + "\" is given twice";
      return std::nullopt;
    }
    Json value = ValueOf(field.substr(equals + 1));
    if (name == "path" && value.is_string() && !value.get<std::string>().empty()) {
      std::error_code failed;
      std::filesystem::path absolute = std::filesystem::absolute(value.get<std::string>(), failed);
      if (!failed) value = absolute.string();
    }
    request[name] = std::move(value);
  }
  return request;
}

}  // namespace pmctl
