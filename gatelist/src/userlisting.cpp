#include "userlisting.h"

#include <platform/dos.h>

#include <algorithm>
#include <bit>
#include <vector>

namespace {

// The letters of the drives A to Z whose bits are set, separated by blanks
// when spaced; bits 26 to 31 name no drive.
void AppendDriveLetters(std::string& out, int mask, bool spaced) {
  char letters[2 * 26];
  size_t length = 0;
  for (unsigned bits = unsigned(mask) & 0x3FFFFFF; bits != 0; bits &= bits - 1) {
    if (spaced && length > 0) letters[length++] = ' ';
    letters[length++] = char('A' + std::countr_zero(bits));
  }
  out.append(letters, length);
}

// Copies the runs of characters that need no escape as a whole.
void AppendEscaped(std::string& out, std::string_view utf8) {
  static const char digits[] = "0123456789abcdef";
  size_t run = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    auto b = static_cast<unsigned char>(utf8[i]);
    if (b >= 0x20 && b != '"' && b != '\\') continue;
    out.append(utf8.substr(run, i - run));
    if (b < 0x20)
      out.append("\\u00").append(1, digits[b >> 4]).append(1, digits[b & 15]);
    else
      out.append(1, '\\').append(1, char(b));
    run = i + 1;
  }
  out.append(utf8.substr(run));
}

void AppendJsonString(std::string& out, std::string_view codePageText) {
  out += '"';
  if (std::all_of(codePageText.begin(), codePageText.end(), [](char c) { return (unsigned char)c < 0x80; })) {
    AppendEscaped(out, codePageText);
  } else {
    // A byte of the code page is at most three bytes of UTF-8.
    std::vector<char> host(codePageText.size() * 3 + 1);
    if (PlatHostText(std::string(codePageText).c_str(), host.data(), ULONG(host.size())) == NO_ERROR)
      AppendEscaped(out, host.data());
  }
  out += '"';
}

}  // namespace

void AppendUserLine(std::string& out, const PasswordRecord& record) {
  out.append(record.user).append("\t").append(record.home).append("\t");
  AppendDriveLetters(out, record.readMask, true);
  out += '\t';
  AppendDriveLetters(out, record.writeMask, true);
}

void AppendUserJsonLine(std::string& out, const PasswordRecord& record) {
  out.append("{\"name\":");
  AppendJsonString(out, record.user);
  out.append(",\"home\":");
  AppendJsonString(out, record.home);
  out.append(",\"read\":\"");
  AppendDriveLetters(out, record.readMask, false);
  out.append("\",\"write\":\"");
  AppendDriveLetters(out, record.writeMask, false);
  out.append("\"}");
}
