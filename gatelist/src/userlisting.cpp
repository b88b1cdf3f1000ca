#include "userlisting.h"

#include <platform/dos.h>

#include <algorithm>
#include <vector>

namespace {

// The letters of the drives A to Z whose bits are set, each followed by the
// separator but the last; bits 26 to 31 name no drive.
std::string DriveLetters(int mask, std::string_view separator) {
  std::string letters;
  for (int n = 0; n < 26; ++n) {
    if (!(unsigned(mask) >> n & 1)) continue;
    if (!letters.empty()) letters.append(separator);
    letters += char('A' + n);
  }
  return letters;
}

std::string Utf8(std::string_view codePageText) {
  if (std::all_of(codePageText.begin(), codePageText.end(), [](char c) { return (unsigned char)c < 0x80; }))
    return std::string(codePageText);
  // A byte of the code page is at most three bytes of UTF-8.
  std::vector<char> host(codePageText.size() * 3 + 1);
  if (PlatHostText(std::string(codePageText).c_str(), host.data(), ULONG(host.size())) != NO_ERROR) return "";
  return host.data();
}

void AppendJsonString(std::string& out, std::string_view codePageText) {
  static const char digits[] = "0123456789abcdef";
  out += '"';
  for (char c : Utf8(codePageText)) {
    auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      out.append("\\u00").append(1, digits[b >> 4]).append(1, digits[b & 15]);
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

std::string UserLine(const PasswordRecord& record) {
  std::string line;
  line.append(record.user).append("\t").append(record.home).append("\t");
  line.append(DriveLetters(record.readMask, " ")).append("\t").append(DriveLetters(record.writeMask, " "));
  return line;
}

std::string UserJsonLine(const PasswordRecord& record) {
  std::string line = "{\"name\":";
  AppendJsonString(line, record.user);
  line += ",\"home\":";
  AppendJsonString(line, record.home);
  line.append(",\"read\":\"").append(DriveLetters(record.readMask, "")).append("\",\"write\":\"");
  line.append(DriveLetters(record.writeMask, "")).append("\"}");
  return line;
}
