#include "setupstring.h"

#include <cctype>

namespace pm::wps {

std::optional<std::map<std::string, std::string>> ParseSetupString(std::string_view setup) {
  std::map<std::string, std::string> keys;
  while (!setup.empty()) {
    size_t end = setup.find(';');
    std::string_view part = setup.substr(0, end);
    setup = end == std::string_view::npos ? std::string_view() : setup.substr(end + 1);
    if (part.empty()) continue;
    size_t equals = part.find('=');
    if (equals == std::string_view::npos || equals == 0) return std::nullopt;
    std::string key(part.substr(0, equals));
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    keys[key] = std::string(part.substr(equals + 1));
  }
  return keys;
}

}  // namespace pm::wps
