// Reading and writing the text form of profile files.
#include "profilefile.h"
#include "textlines.h"

#include <cstdio>

namespace pm::prf {

namespace {

bool SpecialInName(char c) { return c == '=' || c == ':' || c == '[' || c == ']' || c == ';'; }

void AppendEscaped(std::string& out, std::string_view bytes, bool name) {
  for (char c : bytes) {
    auto u = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u >= 0x7F || (name && SpecialInName(c))) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes AppendEscaped; empty on a broken escape.
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  return out;
}

bool IsString(const std::string& value) {
  return !value.empty() && value.back() == '\0' && value.find('\0') == value.size() - 1;
}

}  // namespace

std::string FormatProfile(const ProfileData& data) {
  std::string out;
  for (const auto& [application, keys] : data) {
    if (keys.empty()) continue;
    out += '[';
    AppendEscaped(out, application, true);
    out += "]\n";
    for (const auto& [key, value] : keys) {
      AppendEscaped(out, key, true);
      if (IsString(value)) {
        out += '=';
        AppendEscaped(out, std::string_view(value).substr(0, value.size() - 1), false);
      } else {
        out += ":=";
        AppendEscaped(out, value, false);
      }
      out += '\n';
    }
  }
  return out;
}

std::optional<ProfileData> ParseProfile(std::string_view text, int* badLine) {
  ProfileData data;
  std::map<std::string, std::string>* keys = nullptr;
  int lineNumber = 0;
  auto fail = [&]() -> std::optional<ProfileData> {
    if (badLine) *badLine = lineNumber;
    return std::nullopt;
  };
  while (!text.empty()) {
    ++lineNumber;
    std::string_view line = TakeLine(text);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) return fail();
      std::optional<std::string> application = Unescape(line.substr(1, line.size() - 2));
      if (!application) return fail();
      keys = &data[*application];
      continue;
    }
    size_t equals = line.find('=');
    if (!keys || equals == std::string_view::npos || equals == 0) return fail();
    bool isData = line[equals - 1] == ':';
    std::optional<std::string> key = Unescape(line.substr(0, isData ? equals - 1 : equals));
    std::optional<std::string> value = Unescape(line.substr(equals + 1));
    if (!key || key->empty() || !value) return fail();
    if (!isData) *value += '\0';
    (*keys)[*key] = std::move(*value);
  }
  return data;
}

}  // namespace pm::prf
