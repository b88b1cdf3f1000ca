#include "record.h"

namespace {

constexpr size_t LineLimit = 1023;

// Fields are short: a plain loop finds their end sooner than a call to
// memchr would.
std::string_view NextField(std::string_view& rest) {
  size_t bar = 0;
  while (bar < rest.size() && rest[bar] != '|') ++bar;
  std::string_view field = rest.substr(0, bar);
  rest = bar == rest.size() ? std::string_view() : rest.substr(bar + 1);
  return field;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// As HString's Stoi reads it (leading blanks, a sign, the digits up to the
// first other character; overflow wraps), without copying the field, since
// a listing takes apart every record.
int Decimal(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && IsBlank(field[i])) ++i;
  bool negative = i < field.size() && field[i] == '-';
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) ++i;
  unsigned value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + unsigned(field[i] - '0');
  return static_cast<int>(negative ? 0u - value : value);
}

}  // namespace

bool IsRecordField(std::string_view text) { return text.find_first_of("|\r\n") == std::string_view::npos; }

PasswordRecord ParseRecord(std::string_view line) {
  std::string_view rest = line.substr(0, LineLimit);
  PasswordRecord record;
  record.user = NextField(rest);
  record.hash = NextField(rest);
  record.home = NextField(rest);
  record.readMask = Decimal(NextField(rest));
  record.writeMask = Decimal(NextField(rest));
  return record;
}

std::string_view RecordUser(std::string_view line) {
  std::string_view rest = line.substr(0, LineLimit);
  return NextField(rest);
}

std::string ComposeRecord(std::string_view user, std::string_view hash, std::string_view home, int readMask,
                          int writeMask) {
  if (!IsRecordField(user) || !IsRecordField(hash) || !IsRecordField(home)) return "";
  std::string line;
  line.append(user).append("|").append(hash).append("|").append(home).append("|");
  line.append(std::to_string(readMask)).append("|").append(std::to_string(writeMask));
  return line.size() <= LineLimit ? line : "";
}
