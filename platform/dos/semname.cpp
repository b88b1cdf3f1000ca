#include "semname.h"

#include <cctype>
#include <cstdio>

namespace dos {

APIRET NormalSemName(PCSZ name, std::string& normal) { return NormalObjectName(name, "\\SEM32\\", normal); }

APIRET NormalObjectName(PCSZ name, std::string_view prefix, std::string& normal) {
  normal = name;
  for (char& c : normal) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c == '/') c = '\\';
  }
  if (normal.size() <= prefix.size() || normal.compare(0, prefix.size(), prefix) != 0 ||
      normal.size() > 255)
    return ERROR_INVALID_NAME;
  return NO_ERROR;
}

std::string SemLockFileName(const std::string& normal) {
  std::string file;
  for (char c : normal.substr(7)) {
    auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b) || c == '.' || c == '_' || c == '-') {
      file += c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", b);
      file += hex;
    }
  }
  return file;
}

}  // namespace dos
