#pragma once
// The text form of a profile file.
//
//   ; comment
//   [Application]
//   Key=text
//   Other:=bytes
//
// "Key=text" holds a string: the bytes of text followed by a NUL, which is
// what PrfWriteProfileString stores. "Key:=bytes" holds data that is not
// such a string (no NUL at its end, or one inside), exactly. In names and
// values, \\ \n \r \t and \xHH stand for a backslash, line feed, carriage
// return, tab and any byte; control bytes and bytes from 0x7F up are always
// written as \xHH, and in names so are '=', ':', '[', ']' and ';'. Lines
// end with LF or CR LF. Applications without keys are not written.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pm::prf {

// Application name, key name, value bytes.
using ProfileData = std::map<std::string, std::map<std::string, std::string>>;

std::string FormatProfile(const ProfileData& data);
// Empty when the text is not a profile; the line that is wrong goes to
// *badLine (counting from 1) when asked.
std::optional<ProfileData> ParseProfile(std::string_view text, int* badLine = nullptr);

}  // namespace pm::prf
