#include "userlisting.h"

#include <platform/dos.h>

#include <algorithm>
#include <bit>
#include <vector>

namespace {

// Puts the letters of the drives A to Z whose bits are set at out,
// separated by blanks when spaced, and returns the end; bits 26 to 31 name
// no drive. Room for 2 * 26 characters is needed.
char* PutDriveLetters(char* out, int mask, bool spaced) {
  char* const start = out;
  for (unsigned bits = unsigned(mask) & 0x3FFFFFF; bits != 0; bits &= bits - 1) {
    if (spaced && out != start) *out++ = ' ';
    *out++ = char('A' + std::countr_zero(bits));
  }
  return out;
}

void AppendDriveLetters(std::string& out, int mask, bool spaced) {
  char letters[2 * 26];
  out.append(letters, size_t(PutDriveLetters(letters, mask, spaced) - letters));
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
  // The drives go out with the tabs before them in one piece, as a listing
  // formats every record.
  char drives[2 + 2 * 2 * 26];
  char* end = drives;
  *end++ = '\t';
  end = PutDriveLetters(end, record.readMask, true);
  *end++ = '\t';
  end = PutDriveLetters(end, record.writeMask, true);
  out.append(record.user).append(1, '\t').append(record.home).append(drives, size_t(end - drives));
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
